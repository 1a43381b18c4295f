#pragma once
// The card table "settings.cards.role_base": the level cap of each
// breakthrough level and the parts of the attribute multipliers, by quality
// (1 to 6), special-training level (0 to 5), breakthrough level (0 to 5)
// and fame (1 to 4). Read once; every list must have exactly those entries.

#include <array>

namespace velmora {
class Card;
}

namespace velmora::role_base {

inline constexpr const char* kUri = "res://settings/cards/role_base.json";

struct Ratios {
    std::array<double, 6> quality{}, intsy{}, breakth{};
    std::array<double, 4> fame{};
};

struct Table {
    std::array<int, 6> breakthLvTable{};
    Ratios attrFixRatio, growFixRatio;
};

// The table; throws the reader's error (naming the file and the field) while
// it cannot be read. The prototype store loads it first, so no card exists
// without it.
const Table& table();
// The level cap of a breakthrough level, 0 to 5.
int levelCap(int breakthlv);
// The full scale of an attribute bar on the training result screen: the
// card's multipliers with the special-training part of level 5, at the level
// cap of its breakthrough level.
double getMaxP(const Card& card);

}  // namespace velmora::role_base
