#pragma once
// The skill-training mini-games as data: each game's id (the passive skill
// it trains), screen name, whether the stadium opens it, the divisor of its
// grade and its word on the end panel; and the grade a game reports, its
// score turned into 1 to 4.

#include <optional>
#include <span>
#include <string>

namespace velmora::gamesResult {

struct Game {
    int id;              // the passive skill trained, 10001 to 10008
    const char* screen;  // screen-manager name
    bool stadium;        // opened by the stadium's footballer tab
    double divisor;      // of the grade
    const char* word;    // "成功" + word + count on the end panel; "" for the games no route opens
};
std::span<const Game> games();
// The game of an id; none for another id.
const Game* find(int gameId);
// The count's unit on the end panel, in white.
inline constexpr const char* kUnit = "|cffffffff个";

// Nothing for a game id other than 10001 to 10008.
std::optional<int> conversionResult(int gameId, double score);

}  // namespace velmora::gamesResult
