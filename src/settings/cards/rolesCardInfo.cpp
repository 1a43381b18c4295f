/*
 * Finds portrait part numbers by picture id in a map read on first use. Every row is checked while
 * reading, and one bad row drops the whole table.
 */
#include "settings/cards/rolesCardInfo.hpp"

#include <exception>
#include <map>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::rolesCardInfo {

namespace {

using engine::record::Field;

std::map<std::int64_t, Parts> readTable(const Field& t) {
    std::map<std::int64_t, Parts> out;
    t.each([&](const engine::Value& key, const Field& entry) {
        auto id = engine::record::wholeOrDigits(key);
        if (!id) entry.fail("the key is not a picture id");
        out[*id] = {static_cast<int>(entry[1].whole(1, 10)), static_cast<int>(entry[2].whole(1, 11))};
    });
    return out;
}

// Catching inside the initialiser lets the state come into being with an empty map, so a failed
// read is logged once and not repeated while this state lasts.
struct State {
    std::map<std::int64_t, Parts> table = [] {
        try {
            return engine::tables::readUri(kUri, readTable);
        } catch (const std::exception& e) {
            engine::log::print(std::string("rolesCardInfo: ") + e.what());
            return std::map<std::int64_t, Parts>{};
        }
    }();
};

}  // namespace

std::optional<Parts> parts(std::int64_t resId) {
    const auto& table = engine::moduleState<State>().table;
    auto it = table.find(resId);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

}  // namespace velmora::rolesCardInfo
