#include "kilnplugins/gameui/gameui.hpp"

#include <unordered_map>

#include "engine/Engine.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"

namespace velmora::gameui {

namespace {

struct State {
    // Keyed by the URI text unchanged: two spellings of one path are two entries.
    std::unordered_map<std::string, layout::TreePtr> converted;
};

State& state() {
    static State s;
    static bool registered = [] {
        engine::registerReset([] { s = State{}; });
        return true;
    }();
    (void)registered;
    return s;
}

}  // namespace

LoadRecord loadCCBFile(const std::string& uri, layout::ResList* resList) {
    LoadRecord record{uri, {}};
    auto tree = std::make_shared<const layout::Tree>(ccb_converter::convertCCBToKilnUI(uri, {}, &record.resList));
    state().converted[uri] = tree;
    if (resList) layout::append(*resList, record.resList);
    return record;
}

layout::TreePtr loadFromCache(const std::string& uri) {
    auto it = state().converted.find(uri);
    if (it != state().converted.end()) return it->second;
    loadCCBFile(uri);
    return state().converted[uri];
}

}  // namespace velmora::gameui
