/*
 * Walks the common preload list and puts each new image on the load chain, moving its path from
 * `queued` to `loaded` when the chain calls back.
 */
#include "scripts/ui/loadingCommonRes.hpp"

#include <set>

#include "engine/Engine.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/resourceManager.hpp"
#include "settings/loading.hpp"

namespace velmora::loadingCommonRes {

namespace {
struct State {
    std::set<std::string> loaded, queued;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void loadingRes() {
    engine::Value list = engine::modules::run(loadingLists::kCommon);
    // Script lists count from 1, hence the inclusive end.
    for (std::size_t i = 1; i <= list.length(); ++i) {
        engine::Value uri = list.get(engine::Value(static_cast<std::int64_t>(i)));
        if (!uri.isString()) continue;
        std::string path = uri.asString();
        State& s = state();
        if (s.loaded.count(path) || s.queued.count(path)) continue;
        // Marked before the chain gets it, so a callback that came at once would still find the
        // entry to erase.
        s.queued.insert(path);
        resourceManager::addToImageLoadChain(path, [path](const engine::Texture::Ptr&) {
            state().queued.erase(path);
            state().loaded.insert(path);
        });
    }
}

bool loaded(const std::string& uri) { return state().loaded.count(uri) > 0; }

}  // namespace velmora::loadingCommonRes
