/*
 * Builds one-shot and repeating timers out of frame listeners: both kinds go through addTimer,
 * whose listener compares the wall time with its own due time whenever the agent enters a frame.
 */
#include "engine/WallTimer.hpp"

#include <memory>

#include "engine/Engine.hpp"

namespace engine {

namespace {

double now() { return Engine::get().wallTime(); }

// The listener removes itself through the agent that holds it, so a raw
// pointer cannot outlive what it points to.
ListenerId addTimer(Agent& agent, double seconds, bool repeat, std::function<void()> fn) {
    if (agent.removed()) return 0;
    // The listener is built before add returns its id, so it reads the id later through this
    // shared cell.
    auto id = std::make_shared<ListenerId>(0);
    Agent* owner = &agent;
    double period = seconds > 0 ? seconds : 0;
    *id = agent.enterFrame.add(
        [owner, id, period, repeat, due = now() + period, fn = std::move(fn)](double, double) mutable {
            double t = now();
            if (t < due) return;
            if (repeat) {
                // Counted from this frame, not the missed due time: period 5, due 105 and a frame
                // at 112 give 117.
                due = t + period;
                fn();
                return;
            }
            // Moved out first, since removing the listener may destroy the closure that holds fn.
            auto once = std::move(fn);
            owner->enterFrame.remove(*id);
            once();
        });
    return *id;
}

}  // namespace

ListenerId wallTimeout(Agent& agent, double seconds, std::function<void()> fn) {
    return addTimer(agent, seconds, false, std::move(fn));
}

ListenerId wallInterval(Agent& agent, double seconds, std::function<void()> fn) {
    return addTimer(agent, seconds, true, std::move(fn));
}

bool cancelWallTimer(Agent& agent, ListenerId id) { return id != 0 && agent.enterFrame.remove(id); }

}  // namespace engine
