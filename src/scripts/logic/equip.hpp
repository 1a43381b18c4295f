#pragma once
// The owned equipment: items a card wears in one of its four slots (slot n
// takes items of `type` n), each adding its `propertyValue` to the
// attributes its `attrs` list names. An owned item is the server's entry
// over its type's prototype, kept by its uuid as a 64-bit integer (ids and
// uuids arrive as numbers or their digits). The bonus of what a card wears
// lives with the card, worked out again from its slots whenever they or
// this store change, so no item ever counts twice.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/Record.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::equip {

// The id list of the equipment prototypes; each id's prototype is the file
// made from kPrototypeFormat with the decimal id.
inline constexpr const char* kIndex = "res://settings/equip/equipIndex.json";
inline constexpr const char* kPrototypeFormat = "res://settings/equip/equip_%lld.json";

struct Prototype {
    std::int64_t id = 0;
    std::string name;
    int quality = 1;  // 1 to 6
    std::int64_t resId = 0;
    int type = 1;  // the slot, 1 to 4
    double propertyValue = 0;
    std::int64_t propertyNum = 0;
    double sellnum = 0;
    std::string desc;
};

struct Equipment {
    std::int64_t id = 0, uuid = 0;
    std::vector<int> attrs;   // attribute numbers 1 to 9
    std::int64_t belong = 0;  // the wearing card's uuid, 0 when free
    std::shared_ptr<const Prototype> prototype;
};
using EquipPtr = std::shared_ptr<Equipment>;
using Store = std::map<std::int64_t, EquipPtr>;

using Callback = std::function<void(const Error& err)>;
using ListCallback = std::function<void(const Error& err, const Store& store)>;
using ReplyCallback = std::function<void(const Error& err, const engine::Value& retval)>;

// Fired by the training centre's equipment screen when it closes; never by this module.
engine::Dispatcher<>& evEquipChange();

// "equip.getlist" while the store is empty, its entries added to the store;
// with items held, the store at once (inside this call).
void getList(ListCallback callback = nop);
// "equip.getlist" always; a good reply replaces the store, errors are ignored.
void refreshList();
// The item of a server entry {id, uuid, attrs, belong}, stored and returned.
// Raises for an entry that is not one, or whose type has no prototype.
EquipPtr insertMyEquips(const engine::Value& data);
// Whether insertMyEquips would take the entry (the reward popup's check,
// since box contents carry bare ids).
bool canInsert(const engine::Value& data);
// The item an entry makes; record::Error names a bad field, also an unknown type.
EquipPtr readEquipment(const engine::record::Field& entry);

// "equip.equip" {cid, eid}: the card takes the reply's slot list and the
// bonus of what it now wears; then the callback; then the item's owner.
void equip(Callback callback, std::int64_t cardUuid, std::int64_t equipUuid);
// "equip.unequip" {cid, pos: slot - 1} for slot `pos` (1 to 4); a slot
// holding nothing answers at once (inside this call) and sends nothing. On
// success the slot is emptied, the reply's slot lists and owners applied,
// and the bonuses follow.
void unequip(Callback callback, std::int64_t cardUuid, int pos);
// "equip.sell" {eid}: the callback gets "retval" (its `gold` is for the
// seller to add); the store is left to the seller.
void sellEquip(std::int64_t equipUuid, ReplyCallback callback = nop);

// The owned item of that uuid; none when absent.
EquipPtr getEquipData(std::int64_t uuid);
// A fresh copy of the prototype of an equipment type; none when unknown.
std::optional<Prototype> getEquipBaseData(std::int64_t id);
const Store& store();
// Takes a piece out of the store (a sale at the tap) and hands it back; none when absent.
EquipPtr takeOut(std::int64_t uuid);
// Puts a piece taken out back under its uuid (a sale that failed).
void putBack(const EquipPtr& piece);
// Empties the store.
void clear();

}  // namespace velmora::equip
