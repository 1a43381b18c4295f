/*
 * Looks an animation up by its text key in one shared map and builds it only when the key is
 * missing. Plain and eight-way animations share that map: the plain ones carry the rate in their
 * key, so the two forms of one sheet are held apart.
 */
#include "scripts/aniCacher.hpp"

#include <unordered_map>

#include "engine/Engine.hpp"

namespace velmora::aniCacher {

namespace {

struct State {
    std::unordered_map<std::string, Animation::Ptr> cache;
};
State& state() { return engine::moduleState<State>(); }

DirectionTable eightWays() {
    return {{0, 1, "down"}, {-1, 1, "leftdown"},      {-1, 0, "left"},      {-1, -1, "leftup"},
            {0, -1, "up"},  {1, 1, "leftdown", true}, {1, 0, "left", true}, {1, -1, "leftup", true}};
}

// Built before it is stored, so a sheet that fails to read leaves no entry.
template <class Build>
Animation::Ptr cached(const std::string& key, Build build) {
    auto& cache = state().cache;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Animation::Ptr ani = build();
    cache.emplace(key, ani);
    return ani;
}

}  // namespace

Animation::Ptr getAni(const std::string& uri, int fps, int flag) {
    return cached(uri + "_" + std::to_string(fps),
                  [&] { return Animation::newWithPlist(uri, engine::Value(fps), flag); });
}

Animation::Ptr getAniWithDirection(const std::string& uri, int fps) {
    // The rate is not in the key: after a first request at 24, a request at 12 gets the animation
    // built for 24.
    return cached(uri, [&] { return Animation::newWithPlist(uri, engine::Value(fps))->WithDirections(eightWays()); });
}

void clear() { state().cache.clear(); }

}  // namespace velmora::aniCacher
