/*
 * Keeps the system name in the engine's module state, starting as kDesktop; isDesktop compares its
 * text, so setOsName takes effect at once.
 */
#include "engine/Platform.hpp"

#include "engine/Engine.hpp"

namespace engine::platform {

namespace {
struct State {
    std::string name = kDesktop;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

const std::string& osName() { return state().name; }
bool isDesktop() { return state().name == kDesktop; }
void setOsName(std::string name) { state().name = std::move(name); }

}  // namespace engine::platform
