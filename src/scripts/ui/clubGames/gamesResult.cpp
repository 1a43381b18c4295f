/*
 * Turns a mini-game's raw score into a whole grade from 1 to 4, by a formula picked by game id; a
 * score that is not finite gives nothing.
 */
#include "scripts/ui/clubGames/gamesResult.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora::gamesResult {

std::optional<int> conversionResult(int gameId, double score) {
    static constexpr std::array<double, 8> kCoefficient{5, 3, 3, 2, 2, 1, 4, 9};
    if (gameId < 10001 || gameId > 10008 || !std::isfinite(score)) return std::nullopt;
    double c = kCoefficient[static_cast<std::size_t>(gameId - 10001)];
    double grade;
    if (gameId == 10008)
        grade = std::floor(c - score);  // a time: the fewer seconds, the better
    else if (gameId == 10006)
        grade = score <= 2 ? 1 : score - 1;
    else
        grade = std::ceil(score / c);
    // A score of 11 in game 10001 gives ceil(11 / 5) = 3.
    return static_cast<int>(std::clamp(grade, 1.0, 4.0));
}

}  // namespace velmora::gamesResult
