#pragma once
// The card prototypes: the static data of every card type, read once from
// the card index and one file per type, and shared read-only by every card,
// the line-up, the match set-up and the screens.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Value.hpp"
#include "settings/cards/skillMaxTable.hpp"

namespace velmora::initCardPrototype {

inline constexpr const char* kIndex = "res://settings/cards/cardsIndex.json";
inline constexpr const char* kPrototypeFormat = "res://settings/cards/role_%lld.json";

struct Prototype {
    std::int64_t id = 0;
    std::string name;
    int quality = 1;   // 1 to 6
    int location = 1;  // the line: 1 forward, 2 midfield, 3 defence, 4 goalkeeper
    int pos = 1;       // a copy of location
    std::int64_t resId = 0;
    std::int64_t roleId = 0;                   // the footballer; the type id when the file gives none
    std::int64_t heroId = 0;                   // 20 marks a training card
    std::optional<std::array<double, 3>> exp;  // a, b, c of nextExp
    double leaderPower = 0;
    std::int64_t skillId = -1;
    // Base value and growth per level, in skillMaxTable::Attr order.
    std::array<double, skillMaxTable::kAttributes> base{}, grow{};
    std::string country, club, birthday, height, weight, desc;

    bool isTrainingCard() const;
    // The field of that name as the file gave it (pos included), for the
    // card's lookup order; nil when absent or false. Lists come as fresh copies.
    engine::Value field(std::string_view name) const;

    // The file's plain fields (numbers, texts, true), sorted by name.
    std::vector<std::pair<std::string, engine::Value>> fields;
};

using Ptr = std::shared_ptr<const Prototype>;
using Store = std::map<std::int64_t, Ptr>;

// The store, read at first use: the index, then each listed type's file. A
// bad index, or an unreadable level-cap table, leaves the store empty; a bad
// prototype file leaves out that type. Each is reported once, naming the file.
const Store& store();
// The prototype of a type id; none when unknown.
Ptr find(std::int64_t id);
// The footballer name of a type id, when there is a prototype: the match
// scene's card names (`scene.cardName = initCardPrototype::nameOf`).
std::optional<std::string> nameOf(std::int64_t id);

}  // namespace velmora::initCardPrototype
