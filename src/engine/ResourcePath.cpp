/*
 * Keeps one replaceable function in the engine's module state and sends a URI through it; while
 * that function is empty, the caller gets an owned copy of the URI.
 */
#include "engine/ResourcePath.hpp"

#include <utility>

#include "engine/Engine.hpp"

namespace engine {

namespace {
struct State {
    std::function<std::string(std::string_view)> hook;
};
std::function<std::string(std::string_view)>& hook() { return moduleState<State>().hook; }
}  // namespace

void setResourcePathHook(std::function<std::string(std::string_view uri)> h) { hook() = std::move(h); }

bool hasResourcePathHook() { return static_cast<bool>(hook()); }

std::string resolveResourcePath(std::string_view uri) {
    auto& h = hook();
    return h ? h(uri) : std::string(uri);
}

}  // namespace engine
