#pragma once
// The grade a skill-training mini-game reports: its score turned into 1 to 4
// by the game's coefficient.

#include <optional>

namespace velmora::gamesResult {

// Nothing for a game id other than 10001 to 10008.
std::optional<int> conversionResult(int gameId, double score);

}  // namespace velmora::gamesResult
