#pragma once
// The card table "settings.cards.rolesCardInfo": for each picture id of a
// quality 1 to 3 card, the numbers of the head (1 to 10) and torso (1 to 11)
// pictures its portrait is put together from. Read once; a bad table is
// reported and reads as empty.

#include <cstdint>
#include <optional>

namespace velmora::rolesCardInfo {

inline constexpr const char* kUri = "res://settings/cards/rolesCardInfo.json";

struct Parts {
    int head = 0, torso = 0;
};

// The parts of a picture id; nothing for one the table lacks.
std::optional<Parts> parts(std::int64_t resId);

}  // namespace velmora::rolesCardInfo
