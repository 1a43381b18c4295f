#include "scripts/logic/equip.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::equip {

using engine::Value;

namespace {

struct State {
    Value store = Value::table();                          // uuid as received -> record
    std::optional<std::map<long long, Value>> prototypes;  // read once, on first use
};
State& state() { return engine::moduleState<State>(); }

Value readJson(const std::string& uri) {
    auto text = engine::files::read(engine::resolveResourcePath(uri));
    if (!text) {
        engine::log::print("Cannot open uri " + uri);
        return {};
    }
    try {
        return engine::json::parse(*text);
    } catch (const engine::json::Error& e) {
        engine::log::print(uri + ": " + e.what());
        return {};
    }
}

const std::map<long long, Value>& prototypes() {
    auto& s = state();
    if (s.prototypes) return *s.prototypes;
    s.prototypes.emplace();
    Value index = readJson(kIndex);
    if (!index.isTable()) return *s.prototypes;
    for (const Value& id : index.asTable()->listPart()) {
        if (!id.isNumber()) continue;
        char uri[96];
        std::snprintf(uri, sizeof uri, kPrototypeFormat, static_cast<long long>(id.asInt()));
        Value proto = readJson(uri);
        if (proto.isTable()) (*s.prototypes)[id.asInt()] = proto;
    }
    return *s.prototypes;
}

Value shallowCopy(const Value& t) {
    Value copy = Value::table();
    for (const auto& [k, v] : t.asTable()->entries()) copy.set(k, v);
    return copy;
}

// A number, or a text holding a whole number.
std::optional<long long> wholeNumber(const Value& v) {
    if (v.isInteger()) return v.asInt();
    if (v.isReal()) {
        double d = v.asNumber();
        // Out of range (or not a number) converts to nothing sensible.
        if (!std::isfinite(d) || std::fabs(d) >= 9.0e18 || d != std::floor(d)) return std::nullopt;
        return static_cast<long long>(d);
    }
    if (v.isString()) {
        const std::string& s = v.asString();
        if (s.empty()) return std::nullopt;
        std::size_t used = 0;
        try {
            long long n = std::stoll(s, &used);
            if (used == s.size()) return n;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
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
