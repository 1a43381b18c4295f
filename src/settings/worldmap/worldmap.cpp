/*
 * Loads three map tables into one module state and steps through a continent's countries. Each
 * table is read and checked on its own, so a bad one becomes empty without touching the other two.
 * The accessors return references into that state, and browse works on the first table.
 */
#include "settings/worldmap/worldmap.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::worldmap {

namespace {

using engine::record::Field;

// Reads and checks one table; an exception from either step is logged and gives an empty T.
template <class T, class Read>
T readOr(const char* uri, Read read) {
    try {
        return engine::tables::readUri(uri, read);
    } catch (const std::exception& e) {
        engine::log::print(std::string("worldmap: ") + e.what());
        return T{};
    }
}

// Turns a table key into an int id, and fails the read when the key is no number.
int key(const engine::Value& k, const Field& f) {
    auto n = engine::record::wholeOrDigits(k);
    if (!n) f.fail("is keyed by no number");
    return static_cast<int>(*n);
}

std::vector<int> ids(const Field& f) {
    // An id outside 101 to 535 fails the list, and with it the table being read.
    return f.list([](const Field& e) { return static_cast<int>(e.whole(101, 535)); });
}

std::map<int, std::vector<int>> readCountryIndex(const Field& t) {
    std::map<int, std::vector<int>> out;
    t.each([&](const engine::Value& k, const Field& f) { out[key(k, f)] = ids(f); });
    return out;
}

std::map<int, std::array<Button, 10>> readWorldmap(const Field& t) {
    std::map<int, std::array<Button, 10>> out;
    t.each([&](const engine::Value& k, const Field& f) {
        auto list = f.list([](const Field& e) {
            return Button{static_cast<int>(e[1].whole(-10000, 10000)), static_cast<int>(e[2].whole(-10000, 10000)),
                          static_cast<int>(e[3].whole(1, 4))};
        });
        // Checked before the copy, since the target array has room for exactly ten.
        if (list.size() != 10) f.fail("expected ten buttons, got " + std::to_string(list.size()));
        std::copy(list.begin(), list.end(), out[key(k, f)].begin());
    });
    return out;
}

struct State {
    std::map<int, std::vector<int>> countryIndex =
        readOr<std::map<int, std::vector<int>>>(kCountryIndexUri, readCountryIndex);
    std::vector<int> countryIndex1 = readOr<std::vector<int>>(kCountryIndex1Uri, ids);
    std::map<int, std::array<Button, 10>> worldmap =
        readOr<std::map<int, std::array<Button, 10>>>(kWorldmapUri, readWorldmap);
};
State& state() { return engine::moduleState<State>(); }

}  // namespace

const std::map<int, std::vector<int>>& countryIndex() { return state().countryIndex; }
const std::vector<int>& countryIndex1() { return state().countryIndex1; }
const std::map<int, std::array<Button, 10>>& worldmap() { return state().worldmap; }

int browse(int continent, int country, int step) {
    auto it = countryIndex().find(continent);
    // An unknown or empty continent leaves the country as it is; this also keeps n below from
    // being zero.
    if (it == countryIndex().end() || it->second.empty()) return country;
    const auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), country);
    // A country that isn't in this continent's list starts the browsing at its first one, whatever
    // the step.
    if (at == list.end()) return list.front();
    auto n = static_cast<int>(list.size());
    int i = static_cast<int>(at - list.begin());
    // The remainder of a negative number is negative in C++, hence the added n. With 7 countries,
    // step -1 from index 0 gives -1, then 6, the last; step 1 from index 6 gives 0.
    return list[static_cast<std::size_t>(((i + step) % n + n) % n)];
}

}  // namespace velmora::worldmap
