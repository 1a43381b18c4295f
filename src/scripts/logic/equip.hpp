#pragma once
// The owned equipment: items a card wears in one of its four slots, each
// adding its `propertyValue` to the attributes its `attrs` list names. An
// owned item is a copy of its type's prototype with the server's fields
// over it, kept by the server's uuid.

#include "engine/Value.hpp"

namespace velmora::equip {

// The id list of the equipment prototypes; each id's prototype is the file
// made from kPrototypeFormat with the decimal id.
inline constexpr const char* kIndex = "res://settings/equip/equipIndex.json";
inline constexpr const char* kPrototypeFormat = "res://settings/equip/equip_%lld.json";

// Makes the record of a server entry {id, uuid, attrs, belong}, stores it
// under the entry's uuid as received and returns it; `id` and `uuid`
// become numbers. Raises when the entry is not a record with a number id
// and uuid, or its type has no prototype.
engine::Value insertMyEquips(const engine::Value& data);
// Whether insertMyEquips would take the entry (the reward popup's check,
// since box contents carry bare ids).
bool canInsert(const engine::Value& data);
// The owned item of that uuid, nil when absent.
engine::Value getEquipData(const engine::Value& uuid);
// A fresh shallow copy of the prototype of an equipment type, nil when unknown.
engine::Value getEquipBaseData(long long id);
// Empties the store.
void clear();

}  // namespace velmora::equip
