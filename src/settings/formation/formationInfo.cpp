/*
 * Reads the formation table into typed entries and checks it on the way. The readers nest, table
 * to entry to marker, and a failure in one of them discards the whole table, so callers see either
 * eight full entries or none.
 */
#include "settings/formation/formationInfo.hpp"

#include <exception>
#include <set>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::formationInfo {

namespace {

using engine::record::Field;

const std::set<int>& positionCodes() {
    static const std::set<int> codes{11, 12, 13, 14, 21, 22, 23, 24, 25, 31, 32, 33, 34, 35, 41};
    return codes;
}

Marker readMarker(const Field& f) {
    f.table();
    Marker m{f["x"].real(), f["y"].real(), static_cast<int>(f["code"].whole(11, 41))};
    // The range 11 to 41 still lets through gaps such as 15 or 20; the set refuses those.
    if (!positionCodes().count(m.code)) f["code"].fail("is no position code");
    return m;
}

Entry readEntry(const Field& f) {
    Entry e;
    e.name = f["name"].text();
    auto role = f["role"].list(readMarker);
    // Must come before the copy, which would run past the eleven-slot array with a longer list.
    if (role.size() != 11) f["role"].fail("expected eleven slots, got " + std::to_string(role.size()));
    std::copy(role.begin(), role.end(), e.role.begin());
    return e;
}

std::vector<Entry> readTable(const Field& t) {
    auto entries = t.list(readEntry);
    if (entries.size() != 8) t.fail("expected the eight formations, got " + std::to_string(entries.size()));
    return entries;
}

struct State {
    // Runs when the module state is created, so a bad table is logged once for that state.
    std::vector<Entry> table = [] {
        try {
            return engine::tables::readUri(kUri, readTable);
        } catch (const std::exception& e) {
            engine::log::print(std::string("formationInfo: ") + e.what());
            return std::vector<Entry>{};
        }
    }();
};

}  // namespace

const std::vector<Entry>& table() { return engine::moduleState<State>().table; }

}  // namespace velmora::formationInfo
