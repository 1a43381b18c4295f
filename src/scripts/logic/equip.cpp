#include "scripts/logic/equip.hpp"

#include <cstdio>
#include <map>
#include <optional>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::equip {

using engine::Value;

namespace {

struct State {
    Value store = Value::table();                          // uuid as received -> record
    std::optional<std::map<long long, Value>> prototypes;  // read once, on first use
};
State& state() { return engine::moduleState<State>(); }

const std::map<long long, Value>& prototypes() {
    auto& s = state();
    if (s.prototypes) return *s.prototypes;
    s.prototypes.emplace();
    Value index = engine::tables::loadUri(kIndex);
    if (!index.isTable()) return *s.prototypes;
    for (const Value& entry : index.asTable()->listPart()) {
        auto id = engine::record::wholeOf(entry);
        if (!id) continue;
        char uri[96];
        std::snprintf(uri, sizeof uri, kPrototypeFormat, static_cast<long long>(*id));
        Value proto = engine::tables::loadUri(uri);
        if (proto.isTable()) (*s.prototypes)[*id] = proto;
    }
    return *s.prototypes;
}

Value shallowCopy(const Value& t) {
    Value copy = Value::table();
    for (const auto& [k, v] : t.asTable()->entries()) copy.set(k, v);
    return copy;
}

// A whole number, or a text holding one.
std::optional<long long> wholeNumber(const Value& v) {
    if (v.isString()) return engine::record::wholeOfText(v.asString());
    return engine::record::wholeOf(v);
}

}  // namespace

Value insertMyEquips(const Value& data) {
    if (!data.isTable()) raise("insertMyEquips: the entry is not a record");
    auto id = wholeNumber(data.get("id"));
    auto uuid = wholeNumber(data.get("uuid"));
    if (!id || !uuid) raise("insertMyEquips: the entry has no id or uuid");
    auto& protos = prototypes();
    auto it = protos.find(*id);
    if (it == protos.end()) raise("insertMyEquips: no equipment of id " + std::to_string(*id));
    Value record = shallowCopy(it->second);
    for (const auto& [k, v] : data.asTable()->entries()) record.set(k, v);
    record.set("id", Value(*id));
    record.set("uuid", Value(*uuid));
    state().store.set(data.get("uuid"), record);
    return record;
}

bool canInsert(const Value& data) {
    if (!data.isTable()) return false;
    auto id = wholeNumber(data.get("id"));
    return id && wholeNumber(data.get("uuid")) && prototypes().count(*id);
}

Value getEquipData(const Value& uuid) {
    const Value& store = state().store;
    Value found = store.get(uuid);
    if (!found.isNil()) return found;
    // Card slot lists carry numbers where an entry may have had a text uuid.
    if (auto n = wholeNumber(uuid)) {
        found = store.get(Value(*n));
        if (found.isNil()) found = store.get(Value(std::to_string(*n)));
    }
    return found;
}

Value getEquipBaseData(long long id) {
    auto& protos = prototypes();
    auto it = protos.find(id);
    return it == protos.end() ? Value() : shallowCopy(it->second);
}

void clear() { state().store = Value::table(); }

}  // namespace velmora::equip
