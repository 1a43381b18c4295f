/*
 * Holds the mini-games in a fixed table searched by id, and turns a raw score into a grade with
 * one of three formulas chosen by that id.
 */
#include "settings/actions/games/gamesResult.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora::gamesResult {

namespace {
constexpr std::array<Game, 8> kGames{{
    {10001, "regulartrain", false, 5, ""},
    {10002, "savetrain", true, 3, "扑救"},
    {10003, "kicktrain", true, 3, "射门"},
    {10004, "headertrain", false, 2, ""},
    {10005, "bicycletrain", false, 2, ""},
    {10006, "roulettetrain", true, 1, "盘带"},
    {10007, "stealtrain", true, 4, "抢断"},
    {10008, "speedtrain", true, 9, "速度"},
}};
}  // namespace

std::span<const Game> games() { return kGames; }

const Game* find(int gameId) {
    for (const Game& g : kGames)
        if (g.id == gameId) return &g;
    return nullptr;
}

std::optional<int> conversionResult(int gameId, double score) {
    const Game* game = find(gameId);
    if (!game || !std::isfinite(score)) return std::nullopt;
    double c = game->divisor;
    double grade;
    // For 10008 a score of 6.5 gives floor(9 - 6.5) = 2; for 10006 a score of 4 gives 3; for 10002
    // a score of 7 gives ceil(7 / 3) = 3.
    if (gameId == 10008)
        grade = std::floor(c - score);  // a time: the fewer seconds, the better
    else if (gameId == 10006)
        grade = score <= 2 ? 1 : score - 1;
    else
        grade = std::ceil(score / c);
    // Clamped before the cast, as a double beyond the range of int has no defined conversion.
    return static_cast<int>(std::clamp(grade, 1.0, 4.0));
}

}  // namespace velmora::gamesResult
