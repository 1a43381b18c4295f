/*
 * Holds whether the app is active and tells listeners when that changes, comparing with the stored
 * flag first.
 */
#include "engine/AppEvents.hpp"

#include "engine/Engine.hpp"

namespace engine::app {

namespace {
struct State {
    Dispatcher<> paused, resumed;
    bool active = true;
};
State& state() {
    static State s;
    static bool once = [] {
        // The reset clears the dispatchers in place, so references handed out by paused() and
        // resumed() stay valid.
        registerReset([] {
            state().paused.clear();
            state().resumed.clear();
            state().active = true;
        });
        return true;
    }();
    (void)once;
    return s;
}
}  // namespace

Dispatcher<>& paused() { return state().paused; }
Dispatcher<>& resumed() { return state().resumed; }
bool isActive() { return state().active; }

void setActive(bool active) {
    State& s = state();
    if (s.active == active) return;
    // Stored before firing, so a listener that asks isActive() gets the new state.
    s.active = active;
    (active ? s.resumed : s.paused).fire();
}

}  // namespace engine::app
