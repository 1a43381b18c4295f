/*
 * Holds the touch, key, pause and resume dispatchers in one module state. The accessors and the
 * inject functions go through the same state(), so an injected event fires on the dispatcher that
 * touches() or keys() hands out.
 */
#include "engine/Input.hpp"

#include "engine/Engine.hpp"

namespace engine::input {

namespace {
struct State {
    Dispatcher<const TouchEvent&> touches;
    Dispatcher<const KeyEvent&> keys;
    Dispatcher<> paused, resumed;
};
State& state() { return moduleState<State>(); }
}  // namespace

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "down";
        case TouchPhase::Moved: return "move";
        case TouchPhase::Ended: return "up";
        case TouchPhase::Cancelled: return "cancel";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

Dispatcher<const TouchEvent&>& touches() { return state().touches; }
Dispatcher<const KeyEvent&>& keys() { return state().keys; }
Dispatcher<>& appPaused() { return state().paused; }
Dispatcher<>& appResumed() { return state().resumed; }

void injectTouch(int index, TouchPhase phase, double x, double y) {
    injectTouch(TouchEvent{index, phase, x, y, Engine::get().time()});
}

// The event keeps the time its caller gave it; only the overload above reads the engine's clock.
void injectTouch(const TouchEvent& event) { state().touches.fire(event); }

void injectKey(const std::string& name, bool down) { state().keys.fire(KeyEvent{down, name}); }

}  // namespace engine::input
