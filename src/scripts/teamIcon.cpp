#include "scripts/teamIcon.hpp"

#include <vector>

#include "engine/Log.hpp"
#include "scripts/settingsTable.hpp"

namespace velmora::teamIcon {

namespace {
std::vector<std::string> logos() {
    std::vector<std::string> out;
    try {
        engine::Value t = settingsTable::read(kTable);
        if (!t.isTable() || t.asTable()->count() != t.length())
            throw settingsTable::Error(settingsTable::uriOf(kTable) + ": expected a list");
        const auto& list = t.asTable()->listPart();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].isString())
                throw settingsTable::Error(settingsTable::uriOf(kTable) + ": [" + std::to_string(i + 1) +
                                           "]: expected a text, got " + list[i].toString());
            out.push_back(list[i].asString());
        }
    } catch (const settingsTable::Error& e) {
        engine::log::print(std::string("team logos ") + e.what());
        out.clear();
    }
    return out;
}
}  // namespace

std::optional<std::string> logo(long long index) {
    auto all = logos();
    if (index < 1 || index > static_cast<long long>(all.size())) return std::nullopt;
    return all[std::size_t(index - 1)];
}

long long count() { return static_cast<long long>(logos().size()); }

}  // namespace velmora::teamIcon
