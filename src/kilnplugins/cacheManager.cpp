/*
 * Fills the layout and animation caches and looks up code modules, one list item per frame, so
 * that a long list does not stall a single frame. Each caching function hands its list to
 * sliced(); every item that needs work runs through attempt(), which logs a failure, and a success
 * is kept by store() or in the preloaded set. The layout loader or animation builder has to be
 * installed by the time an item's frame comes.
 */
#include "kilnplugins/cacheManager.hpp"

#include <exception>
#include <memory>
#include <set>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"

namespace velmora::cacheManager {

namespace {
struct Builders {
    LayoutLoader layouts;
    AnimationBuilder animations;
};
Builders& builders() {
    static Builders b;  // installed once per run, kept across resets
    return b;
}

struct State {
    std::map<std::string, engine::Value> layouts, animations;
    std::set<std::string> preloaded;
};
State& state() { return engine::moduleState<State>(); }

// One item per frame from the next frame on; the callback on the frame after the last.
void sliced(std::size_t count, std::function<void(std::size_t)> item, Callback callback) {
    auto root = engine::Engine::get().root();
    // Shared, because the id is known only after add() returns, when the listener already holds
    // its copy of the pointer.
    auto id = std::make_shared<engine::ListenerId>(0);
    auto next = std::make_shared<std::size_t>(0);
    *id = root->enterFrame.add([=, weak = std::weak_ptr(root)](double, double) {
        // With three items, frames one to three handle them and the fourth removes the listener
        // and calls back; an empty list calls back on the first frame.
        if (*next < count) return item((*next)++);
        if (auto a = weak.lock()) a->enterFrame.remove(*id);
        if (callback) callback();
    });
}

// A document or description that cannot be built is reported and skipped;
// the rest of the list goes on.
template <class F>
std::optional<engine::Value> attempt(const std::string& what, F&& build) {
    try {
        return build();
    } catch (const std::exception& e) {
        engine::log::print("Cannot cache " + what + ": " + e.what());
    }
    return std::nullopt;
}

void store(std::map<std::string, engine::Value>& cache, const std::string& path, std::optional<engine::Value> v,
           const OnLoad& onLoad) {
    // A failed build leaves an earlier entry in place and onLoad uncalled.
    if (!v) return;
    cache[path] = *v;
    if (onLoad) onLoad(*v);
}

engine::Value build(const std::string& path, double rate, std::optional<int> flags) {
    // Thrown inside attempt(), so a missing builder costs a log line per item and the list still
    // runs to its callback.
    if (!builders().animations) throw std::runtime_error("no animation builder installed");
    return builders().animations(path, rate, flags);
}
}  // namespace

void setLayoutLoader(LayoutLoader loader) { builders().layouts = std::move(loader); }
void setAnimationBuilder(AnimationBuilder builder) { builders().animations = std::move(builder); }

void cacheCCB(const std::vector<std::string>& paths, Callback callback, OnLoad onLoad) {
    sliced(
        paths.size(),
        [paths, onLoad](std::size_t i) {
            const std::string& p = paths[i];
            auto& cache = state().layouts;
            // Checked on the item's own frame, so a path repeated in the list is skipped, without
            // onLoad, once its first build has succeeded.
            if (cache.count(p)) return;
            store(cache, p,
                  attempt(p,
                          [&] {
                              if (!builders().layouts) throw std::runtime_error("no layout loader installed");
                              return builders().layouts(p);
                          }),
                  onLoad);
        },
        std::move(callback));
}

void cacheAni(const std::map<std::string, double>& rates, Callback callback, OnLoad onLoad) {
    std::vector<std::pair<std::string, double>> items(rates.begin(), rates.end());
    sliced(
        items.size(),
        [items, onLoad](std::size_t i) {
            const std::string& p = items[i].first;
            double rate = items[i].second;
            // No check for a cached entry, unlike cacheAni2(): a path cached at rate 12 and
            // requested again at 30 is rebuilt and replaced.
            store(state().animations, p, attempt(p, [&] { return build(p, rate, std::nullopt); }), onLoad);
        },
        std::move(callback));
}

void cacheAni2(const std::vector<std::string>& paths, Callback callback, OnLoad onLoad) {
    sliced(
        paths.size(),
        [paths, onLoad](std::size_t i) {
            const std::string& p = paths[i];
            auto& cache = state().animations;
            // The cache is shared with cacheAni(), so a path already built at another rate stays
            // as it is.
            if (cache.count(p)) return;
            store(cache, p, attempt(p, [&] { return build(p, 24, 0); }), onLoad);
        },
        std::move(callback));
}

void cacheScripts(const std::vector<std::string>& names, Callback callback, OnLoad onLoad) {
    sliced(
        names.size(),
        [names, onLoad](std::size_t i) {
            const std::string& name = names[i];
            if (state().preloaded.count(name)) return;
            engine::log::print("~~~~~~~~~~~loadedScripts\t" + name);
            // Code is compiled in: "compiling" is finding it, so an unknown name is reported here.
            if (!attempt(name, [&] { return engine::modules::compile(name), engine::Value(true); })) return;
            // Recorded only after success, so a later call looks up a failed name again.
            state().preloaded.insert(name);
            if (onLoad) onLoad(engine::Value(name));
        },
        std::move(callback));
}

// Removes what is cached so far; a list still in progress goes on adding entries on later frames.
void clearCCBCache() { state().layouts.clear(); }
void clearAniCache() { state().animations.clear(); }
const std::map<std::string, engine::Value>& loadedCCB() { return state().layouts; }
const std::map<std::string, engine::Value>& loadedAni() { return state().animations; }

}  // namespace velmora::cacheManager
