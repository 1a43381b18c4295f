/*
 * Turns the record, the id sets and the grade map into one JSON object and back. The sets become
 * arrays of ids and the map an array of [tower, grade] rows, because the JSON writer makes every
 * object key a string and the towers would not come back as integers. Reading drops entries of the
 * wrong type and keeps the rest.
 */
#include "engine/GameData.hpp"

#include <exception>

#include "engine/Files.hpp"
#include "engine/Json.hpp"

namespace engine {

long long GameData::towerMaxGrade(long long tower) const {
    auto it = towers_.find(tower);
    return it == towers_.end() ? 0 : it->second;
}

bool GameData::save() const {
    Value all = Value::table();
    all.set("inGameData", record_);
    auto list = [](const std::set<long long>& s) {
        Value v = Value::table();
        for (auto id : s) v.push(Value(id));
        return v;
    };
    all.set("functions", list(functions_));
    all.set("heroes", list(heroes_));
    Value towers = Value::table();
    for (auto [t, g] : towers_) {
        Value row = Value::table();
        row.push(Value(t));
        row.push(Value(g));
        towers.push(row);
    }
    all.set("towers", towers);
    // stringify throws when the record holds a NaN, an infinity or a table that contains itself;
    // that counts as a failed save.
    try {
        return files::write(file_, json::stringify(all));
    } catch (const std::exception&) {
        return false;
    }
}

bool GameData::load() {
    record_ = Value::table();
    functions_.clear(), heroes_.clear(), towers_.clear();
    Value all;
    try {
        auto text = files::read(file_);
        if (!text) return false;
        all = json::parse(*text);
    } catch (const std::exception&) {
        return false;
    }
    // Valid JSON may still be a bare number or string.
    if (!all.isTable()) return false;
    if (all.get("inGameData").isTable()) record_ = all.get("inGameData");
    auto ids = [](const Value& v, std::set<long long>& into) {
        if (!v.isTable()) return;
        // Tables count from 1, so the first id is at index 1.
        for (std::size_t i = 1; i <= v.length(); ++i)
            if (auto n = v.get(Value(static_cast<long long>(i))); n.isInteger()) into.insert(n.asInt());
    };
    ids(all.get("functions"), functions_);
    ids(all.get("heroes"), heroes_);
    Value towers = all.get("towers");
    if (towers.isTable())
        for (std::size_t i = 1; i <= towers.length(); ++i) {
            Value row = towers.get(Value(static_cast<long long>(i)));
            // The row [3, 5] gives tower 3 grade 5; a later row for tower 3 replaces it.
            if (row.isTable() && row.get(Value(1)).isInteger() && row.get(Value(2)).isInteger())
                towers_[row.get(Value(1)).asInt()] = row.get(Value(2)).asInt();
        }
    return true;
}

}  // namespace engine
