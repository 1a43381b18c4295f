#pragma once
// The frame-sliced preloader: converts layout documents and builds sprite-
// sheet animations one per frame, on the engine's root agent, and keeps
// them in two caches so that the screens that use them later find them
// ready. A list of n items takes n + 1 frames (the callback comes on the
// frame after the last item); a cached item still takes its frame.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.hpp"

namespace velmora::cacheManager {

using Callback = std::function<void()>;
using OnLoad = std::function<void(const engine::Value&)>;

// The layout loader and the animation maker live above this module's
// neighbours in the build order; they are installed here. `flags` empty
// means the animation's default flags.
using LayoutLoader = std::function<engine::Value(const std::string& path)>;
using AnimationBuilder =
    std::function<engine::Value(const std::string& path, double frameRate, std::optional<int> flags)>;
void setLayoutLoader(LayoutLoader loader);
void setAnimationBuilder(AnimationBuilder builder);

// Layout documents not yet cached are loaded and converted; onLoad gets the record.
void cacheCCB(const std::vector<std::string>& paths, Callback callback = {}, OnLoad onLoad = {});
// Each (description path, frame rate) is built anew, replacing a cached one.
void cacheAni(const std::map<std::string, double>& rates, Callback callback = {}, OnLoad onLoad = {});
// Descriptions not yet cached are built at 24 frames per second, flags 0.
void cacheAni2(const std::vector<std::string>& paths, Callback callback = {}, OnLoad onLoad = {});
// Modules not yet preloaded are looked up without running them and marked
// preloaded; onLoad gets the name.
void cacheScripts(const std::vector<std::string>& names, Callback callback = {}, OnLoad onLoad = {});

void clearCCBCache();
void clearAniCache();
// The current caches.
const std::map<std::string, engine::Value>& loadedCCB();
const std::map<std::string, engine::Value>& loadedAni();

}  // namespace velmora::cacheManager
