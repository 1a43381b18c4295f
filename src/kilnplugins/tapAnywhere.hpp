#pragma once
// A one-shot tap anywhere on the screen ("tap to continue").

#include <functional>

#include "engine/Agent.hpp"

namespace velmora {

// Calls `callback` once, at the first tap wherever it lands. Lives on a child
// of `agent` (by default the current module's agent, or the global one), so
// removing that agent before the tap drops it silently.
void tapAnywhere(const engine::Agent::Ptr& agent, std::function<void()> callback);

}  // namespace velmora
