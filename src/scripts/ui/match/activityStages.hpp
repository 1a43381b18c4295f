#pragma once
// The activity stages of the two challenges: `theTrebleData` (the club
// challenge's five stages) and `theWorldChampionData` (the national team's),
// each read once from "res://settings/stage/stage_<id>.json" in stack order
// and kept. A stage file that cannot be read, or lacks a field a stage card
// shows, is logged by name and leaves its list empty: the screen then builds
// no cards.
//
// The unlock level belongs to a card's place on the stack, the same on both
// screens.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Record.hpp"

namespace velmora::activityStages {

struct Footballer {
    std::string position;  // "GK", "CB", ... (the list's first element)
    std::string name;      // its third element
};
struct Stage {
    std::int64_t stageId = 0;
    long long power = 0;                 // energy cost
    long long formation = 0;             // 433, 442, ...
    long long gs = 0;                    // opponent strength
    std::array<Footballer, 11> enemies;  // "enemy_01" to "enemy_11"
};
using Stages = std::vector<Stage>;

inline constexpr int kCount = 5;
inline constexpr std::array<std::int64_t, kCount> kTrebleIds = {21101001, 22102002, 23103003, 24104004, 25105005};
inline constexpr std::array<std::int64_t, kCount> kWorldChampionIds = {21201001, 22202002, 23203003, 24204004,
                                                                       25205005};
inline constexpr std::array<long long, kCount> kUnlockLevels = {5, 20, 35, 50, 65};

// The unlock level of stack position k (1 to 5) and its notice ("5级开启！").
long long unlockLevel(int position);
std::string lockedText(int position);
// 532 → "5-3-2": the id's digits joined by dashes.
std::string formationLabel(long long formation);
// The name plate's line icon of a position name; empty for an unknown one.
std::string lineIcon(const std::string& position);

// One stage file's record; a missing or wrong field throws the reader's error naming it.
Stage readStage(const engine::record::Field& f);
// Reads the five ids' files in order; empty (and logged) when one fails.
Stages readStages(const std::array<std::int64_t, kCount>& ids);

}  // namespace velmora::activityStages

namespace velmora::theTrebleData {
const activityStages::Stages& stages();
}

namespace velmora::theWorldChampionData {
const activityStages::Stages& stages();
}
