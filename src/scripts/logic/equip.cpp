/*
 * Keeps the owned items in a store keyed by uuid and ties each to the shared prototype of its
 * type. Server entries pass through `readEquipment`, whether they come as a list, as a single new
 * item or for a mere check, so the same rules hold for them all. Wearing and taking off go to the
 * server first; the reply then sets the card's slots, has `cards` work out the bonus and updates
 * the item's `belong`. The bonus step comes after the slots or the store have changed, as it
 * depends on them.
 */
#include "scripts/logic/equip.hpp"

#include <exception>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "scripts/logic/CardClass.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::equip {

using engine::Value;
using engine::record::Field;

namespace {

using Prototypes = std::map<std::int64_t, std::shared_ptr<const Prototype>>;

Prototype readPrototype(std::int64_t id, const Field& f) {
    Prototype p;
    p.id = id;
    p.name = f["name"].text();
    p.quality = static_cast<int>(f["quality"].whole(1, 6));
    p.resId = f["resId"].optWhole().value_or(id);
    p.type = static_cast<int>(f["type"].whole(1, 4));
    p.propertyValue = f["propertyValue"].real();
    p.propertyNum = f["propertyNum"].optWhole().value_or(0);
    p.sellnum = f["sellnum"].optReal().value_or(0);
    p.desc = f["desc"].optText().value_or("");
    return p;
}

void report(const std::exception& e) { engine::log::print(std::string("equip: ") + e.what()); }

// Runs while State is being built, so neither the reader nor `report` may go through `state()`.
Prototypes loadPrototypes() {
    return engine::tables::readEach<Prototype>(
        kIndex, [](std::int64_t id) { return engine::tables::idUri(kPrototypeFormat, id); }, readPrototype, report);
}

struct State {
    Store store;
    Prototypes prototypes = loadPrototypes();
    engine::Dispatcher<> evEquipChange;
};
State& state() { return engine::moduleState<State>(); }

// The entries of a list reply; one that is no item is reported and left out.
std::vector<EquipPtr> readList(const Field& list) {
    std::vector<EquipPtr> out;
    std::size_t n = list.table().length();
    for (std::size_t i = 1; i <= n; ++i) {
        try {
            out.push_back(readEquipment(list[i]));
        } catch (const std::exception& e) {
            report(e);
        }
    }
    return out;
}

// A uuid already held gets the new object in place of the old, so an EquipPtr taken earlier no
// longer points to the stored item; of two entries with one uuid the later wins.
void keep(const std::vector<EquipPtr>& items) {
    for (const auto& item : items) state().store[item->uuid] = item;
}

// A reply's map of ids written as texts to values.
template <class Read>
auto keyedById(const Field& f, Read read) {
    // Pairs stay in the order the reply gives them, each key turned into a number, so "1001"
    // becomes 1001. One bad key fails the whole map, unlike `readList`, which drops just the bad
    // entry.
    std::vector<std::pair<std::int64_t, std::invoke_result_t<Read&, const Field&>>> out;
    f.each([&](const Value& key, const Field& entry) {
        auto id = engine::record::wholeOrDigits(key);
        if (!id) entry.fail("the key is no uuid");
        out.emplace_back(*id, read(entry));
    });
    return out;
}

std::vector<std::int64_t> slotsOf(const Field& f) { return f.list(idOf); }

// An item the store does not hold is passed over.
void setBelong(std::int64_t uuid, std::int64_t owner) {
    if (auto item = getEquipData(uuid)) item->belong = owner;
}

}  // namespace

engine::Dispatcher<>& evEquipChange() { return state().evEquipChange; }

EquipPtr readEquipment(const Field& entry) {
    entry.table();
    auto item = std::make_shared<Equipment>();
    item->id = idOf(entry["id"]);
    item->uuid = idOf(entry["uuid"]);
    auto& protos = state().prototypes;
    auto it = protos.find(item->id);
    // An item without a prototype is refused here, so what `keep` stores has a non-null
    // `prototype`.
    if (it == protos.end()) entry["id"].fail("no equipment of id " + std::to_string(item->id));
    item->prototype = it->second;
    item->attrs = entry["attrs"].optList([](const Field& a) { return static_cast<int>(a.whole(1, 9)); });
    item->belong = entry["belong"].present() ? idOf(entry["belong"]) : 0;
    return item;
}

EquipPtr insertMyEquips(const Value& data) {
    EquipPtr item;
    try {
        item = readEquipment(Field(data));
    } catch (const std::exception& e) {
        raise(std::string("insertMyEquips: ") + e.what());
    }
    // Reached only once the entry has been read, so a bad one raises with the store unchanged.
    keep({item});
    cards::refreshEquipAtt();
    return item;
}

bool canInsert(const Value& data) {
    try {
        // The item is built and dropped; nothing is stored.
        readEquipment(Field(data));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void getList(ListCallback callback) {
    if (!callback) callback = nop;
    // An empty store counts as not fetched, so an account that owns nothing asks the server on
    // every call.
    if (!state().store.empty()) return callback(Error(), state().store);
    netHelper::request(
        "equip.getlist", Value(),
        [](const Field& r) {
            keep(readList(r["retval"]));
            cards::refreshEquipAtt();
        },
        [callback](const Error& err) { callback(err, state().store); });
}

void refreshList() {
    netHelper::request(
        "equip.getlist", Value(),
        [](const Field& r) {
            // Read in full before the old store is emptied: if the reply is no list, the reader
            // throws here and the held items stay.
            auto items = readList(r["retval"]);
            state().store.clear();
            keep(items);
            cards::refreshEquipAtt();
        },
        nullptr);
}

void equip(Callback callback, std::int64_t cardUuid, std::int64_t equipUuid) {
    if (!callback) callback = nop;
    Value args = Value::table();
    args.set("cid", Value(cardUuid));
    args.set("eid", Value(equipUuid));
    struct Reply {
        std::vector<std::int64_t> slots;
        std::int64_t owner = 0;
    };
    netHelper::request(
        "equip.equip", args,
        [](const Field& r) {
            return Reply{slotsOf(r["retval"]["cardeqp"]), idOf(r["retval"]["eqpbelong"])};
        },
        [callback, cardUuid, equipUuid](const Error& err, const Reply& reply) {
            if (err) return callback(err);
            if (auto card = cards::getCards(cardUuid)) {
                // The slot list names what the card wears now: a piece that left its slot stops counting.
                card->setEquips(reply.slots);
                cards::addEquipAtt(*card);
            }
            // The card has its new slots by now, but the item still carries its former `belong`,
            // so a callback must not read the new owner from it.
            callback(Error());
            setBelong(equipUuid, reply.owner);
        });
}

void unequip(Callback callback, std::int64_t cardUuid, int pos) {
    if (!callback) callback = nop;
    auto card = cards::getCards(cardUuid);
    std::size_t slot = static_cast<std::size_t>(pos - 1);
    // For `pos` 0 the subtraction wraps to a huge slot, so `pos < 1` is tested before the slot is
    // used as an index. Slot 3 is index 2 here and goes out as `pos` 2.
    if (!card || pos < 1 || slot >= card->equips().size() || card->equips()[slot] == 0) return callback(Error());
    Value args = Value::table();
    args.set("cid", Value(cardUuid));
    args.set("pos", Value(pos - 1));
    struct Reply {
        std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> slots;
        std::vector<std::pair<std::int64_t, std::int64_t>> owners;
    };
    netHelper::request(
        "equip.unequip", args,
        [](const Field& r) {
            Field rv = r["retval"];
            return Reply{keyedById(rv["cardeqp"], slotsOf), keyedById(rv["eqpbelong"], idOf)};
        },
        [callback, cardUuid, slot](const Error& err, const Reply& reply) {
            if (err) return callback(err);
            // The card and its slot count are checked again, as both may have changed since the
            // request. The slot is emptied locally first; a slot list for the same card in the
            // reply, applied below, then overrides it.
            if (auto card = cards::getCards(cardUuid); card && slot < card->equips().size()) {
                auto slots = card->equips();
                slots[slot] = 0;
                card->setEquips(std::move(slots));
                cards::addEquipAtt(*card);
            }
            for (const auto& [uuid, slots] : reply.slots)
                if (auto named = cards::getCards(uuid)) {
                    named->setEquips(slots);
                    cards::addEquipAtt(*named);
                }
            // Owners are set before the callback here, the reverse of `equip`.
            for (const auto& [uuid, owner] : reply.owners) setBelong(uuid, owner);
            callback(Error());
        });
}

void sellEquip(std::int64_t equipUuid, ReplyCallback callback) {
    Value args = Value::table();
    args.set("eid", Value(equipUuid));
    netHelper::request("equip.sell", args, netHelper::retval, std::move(callback));
}

EquipPtr getEquipData(std::int64_t uuid) {
    auto& s = state().store;
    auto it = s.find(uuid);
    return it == s.end() ? nullptr : it->second;
}

std::optional<Prototype> getEquipBaseData(std::int64_t id) {
    auto& protos = state().prototypes;
    auto it = protos.find(id);
    if (it == protos.end()) return std::nullopt;
    return *it->second;
}

const Store& store() { return state().store; }

EquipPtr takeOut(std::int64_t uuid) {
    auto& s = state().store;
    auto it = s.find(uuid);
    if (it == s.end()) return nullptr;
    // Copied before the erase, which destroys the store's own pointer.
    EquipPtr piece = it->second;
    s.erase(it);
    return piece;
}

void putBack(const EquipPtr& piece) {
    if (piece) state().store[piece->uuid] = piece;
}

// Prototypes and the event stay, so no file has to be read again.
void clear() { state().store.clear(); }

}  // namespace velmora::equip
