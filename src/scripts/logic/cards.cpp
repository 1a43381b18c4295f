#include "scripts/logic/cards.hpp"

#include "engine/Engine.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "options.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"

namespace velmora::cards {

using engine::Value;

namespace {

struct State {
    Value store = Value::table();  // uuid -> card
};
State& state() { return engine::moduleState<State>(); }

// Attribute numbers of equipment and skills, 1 to 9.
constexpr const char* kAttributes[] = {"str", "spe", "sho", "dri", "pas", "awa", "ste", "int", "fig"};

int qualityOf(long long typeId) {
    while (typeId >= 10) typeId /= 10;
    return static_cast<int>(typeId);
}

bool holds(const Value& list, long long id) {
    for (std::size_t i = 1; i <= list.length(); ++i)
        if (list.get(static_cast<long long>(i)).asInt(-1) == id) return true;
    return false;
}

void append(Value record, const char* field, long long id) {
    Value list = record.get(field);
    if (!list.isTable()) {
        list = Value::table();
        record.set(field, list);
    }
    list.asTable()->push(Value(id));
}

bool wholeNumber(const Value& v) { return engine::record::wholeOf(v).has_value(); }
}  // namespace

bool noteFirstSighting(long long typeId) {
    if (typeId <= 0 || typeId > kLastFootballerType || qualityOf(typeId) < 4) return false;
    Value record = options::cards();
    Value haved = record.get("havedCards");
    if (haved.isTable() && holds(haved, typeId)) return false;
    // The first card ever seen starts both lists afresh.
    if (!haved.isTable()) record.set("newCards", Value());
    append(record, "havedCards", typeId);
    append(record, "newCards", typeId);
    getNewApplyMsg::setNewCardCount(1);
    options::saveHavedCard();
    return true;
}

bool isCardRecord(const Value& record) {
    if (!record.isTable() || !wholeNumber(record.get("id"))) return false;
    Value uuid = record.get("uuid");
    return wholeNumber(uuid) || (uuid.isString() && !uuid.asString().empty());
}

Value insertMyCard(const Value& record) {
    if (!isCardRecord(record)) raise("insertMyCard: not a card record");
    state().store.set(record.get("uuid"), record);
    noteFirstSighting(record.get("id").asInt());
    addEquipAtt(record);
    return record;
}

Value getCards(const Value& uuid) { return state().store.get(uuid); }

std::size_t count() { return state().store.asTable()->entries().size(); }

void addEquipAtt(const Value& card) {
    Value slots = card.get("equips");
    if (!slots.isTable()) return;
    for (const Value& uuid : slots.asTable()->listPart()) {
        if (uuid.isNil() || (uuid.isNumber() && uuid.asNumber() == 0)) continue;  // an empty slot
        Value item = equip::getEquipData(uuid);
        if (!item.isTable()) continue;
        double bonus = item.get("propertyValue").asNumber(0);
        Value attrs = item.get("attrs");
        if (!attrs.isTable()) continue;
        for (const Value& n : attrs.asTable()->listPart()) {
            long long a = n.asInt(0);
            if (a < 1 || a > 9) continue;
            const char* name = kAttributes[a - 1];
            // The card's own value; the derived value joins in with the card model.
            card.set(name, Value(card.get(name).asNumber(0) + bonus));
        }
    }
}

void clear() { state().store = Value::table(); }

}  // namespace velmora::cards
