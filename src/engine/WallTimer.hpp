#pragma once
// Timers that count wall-clock seconds (Engine::wallTime) but run on an
// agent's frames, so they go when the agent goes. Agent timers follow agent
// time, which a capped frame, a time ratio or a stalled process stretches;
// what a peer times us by (a heartbeat, the spacing of retries) uses these.

#include <functional>

#include "engine/Agent.hpp"

namespace engine {

// Calls fn once, at the first frame of `agent` at least `seconds` of wall
// clock from now. 0 when the agent is gone.
ListenerId wallTimeout(Agent& agent, double seconds, std::function<void()> fn);
// Calls fn at the first frame at least `seconds` of wall clock after the
// previous call (the first one after now). However long a stall, it gives
// one call, and the next period starts from that call.
ListenerId wallInterval(Agent& agent, double seconds, std::function<void()> fn);
// Stops a timer of either kind; false when it had run out or was stopped.
bool cancelWallTimer(Agent& agent, ListenerId id);

}  // namespace engine
