/*
 * Turns the two word lists of a data table into a function that joins one random word from each.
 * load() checks both lists up front, so the maker itself only draws and concatenates.
 */
#include "scripts/getRandomName.hpp"

#include <vector>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::getRandomName {

namespace {
using engine::record::Field;
using Words = std::vector<std::string>;

struct Lists {
    Words first, second;
};

Words wordsOf(const Field& f) {
    Words out = f.list([](const Field& w) { return w.text(); });
    // An empty list is refused too, since draw() would then ask for the range 0 to -1.
    if (out.empty()) f.fail("expected a list of texts");
    return out;
}

const std::string& draw(const Words& words) {
    auto i = engine::Engine::get().random().range(0, static_cast<std::int64_t>(words.size()) - 1);
    return words[std::size_t(i)];
}
}  // namespace

Maker load() {
    Lists l;
    try {
        l = engine::tables::read(kTable, [](const Field& t) {
            return Lists{wordsOf(t["first"]), wordsOf(t["second"])};
        });
    } catch (const engine::record::Error& e) {
        engine::log::print("team names " + engine::tables::uriOf(kTable) + ": " + e.what());
        return [] { return std::string(); };
    }
    // The maker holds its own copy of the lists.
    return [l] {
        const std::string& place = draw(l.first);
        return place + draw(l.second);
    };
}

}  // namespace velmora::getRandomName
