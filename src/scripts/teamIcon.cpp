/*
 * Resolves a team's resId to either a club frame name, without reading the table, or a logo found
 * by its position, counted from 1. The table is asked for at each call, and a failed read counts
 * as an empty list.
 */
#include "scripts/teamIcon.hpp"

#include <vector>

#include "engine/DataTables.hpp"
#include "engine/Log.hpp"

namespace velmora::teamIcon {

namespace {
using engine::record::Field;

std::vector<std::string> logos() {
    try {
        return engine::tables::read(kTable,
                                    [](const Field& t) { return t.list([](const Field& uri) { return uri.text(); }); });
    } catch (const engine::record::Error& e) {
        engine::log::print("team logos " + engine::tables::uriOf(kTable) + ": " + e.what());
        return {};
    }
}
}  // namespace

std::optional<std::string> logo(long long index) {
    auto all = logos();
    if (index < 1 || index > static_cast<long long>(all.size())) return std::nullopt;
    return all[std::size_t(index - 1)];
}

long long count() { return static_cast<long long>(logos().size()); }

TeamLogo teamLogo(long long resId) {
    // The bound itself still goes to the table: 11101001 is a frame, 11101000 an index.
    if (resId > kClubSpriteIds) return TeamLogo{true, std::to_string(resId), std::nullopt};
    return TeamLogo{false, {}, logo(resId)};
}

}  // namespace velmora::teamIcon
