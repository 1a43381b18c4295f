#include "scripts/logic/cards.hpp"

#include "options.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"

namespace velmora::cards {

using engine::Value;

namespace {
constexpr long long kLastFootballerType = 7000000;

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
}  // namespace

bool noteFirstSighting(long long typeId) {
    if (typeId <= 0 || typeId > kLastFootballerType || qualityOf(typeId) < 4) return false;
    Value record = options::cards();
    Value haved = record.get("havedCards");
    if (haved.isTable() && holds(haved, typeId)) return false;
    append(record, "havedCards", typeId);
    append(record, "newCards", typeId);
    getNewApplyMsg::setNewCardCount(1);
    options::saveHavedCard();
    return true;
}

}  // namespace velmora::cards
