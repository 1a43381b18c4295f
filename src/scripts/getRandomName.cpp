#include "scripts/getRandomName.hpp"

#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "scripts/settingsTable.hpp"

namespace velmora::getRandomName {

namespace {
using Words = std::vector<std::string>;

Words wordsOf(const engine::Value& table, const char* member) {
    std::string where = settingsTable::uriOf(kTable) + ": " + member;
    engine::Value list = table.get(member);
    if (!list.isTable() || list.asTable()->count() != list.length() || list.length() == 0)
        throw settingsTable::Error(where + ": expected a list of texts, got " + list.toString());
    Words out;
    const auto& items = list.asTable()->listPart();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].isString())
            throw settingsTable::Error(where + "[" + std::to_string(i + 1) + "]: expected a text, got " +
                                       items[i].toString());
        out.push_back(items[i].asString());
    }
    return out;
}

const std::string& draw(const Words& words) {
    auto i = engine::Engine::get().random().range(0, static_cast<std::int64_t>(words.size()) - 1);
    return words[std::size_t(i)];
}
}  // namespace

Maker load() {
    Words first, second;
    try {
        engine::Value t = settingsTable::read(kTable);
        first = wordsOf(t, "first");
        second = wordsOf(t, "second");
    } catch (const settingsTable::Error& e) {
        engine::log::print(std::string("team names ") + e.what());
        return [] { return std::string(); };
    }
    return [first, second] {
        const std::string& place = draw(first);
        return place + draw(second);
    };
}

}  // namespace velmora::getRandomName
