#pragma once
// The main screen "ui.mainui", for now the least of it: an empty screen on a
// stage of its own. Loaded with a callback, it calls it with its agent once
// built, so that a caller can open a screen over it (the result screen opens
// the friends list that way). The hub itself comes with the main screen.

#include <functional>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"

namespace velmora::mainui {

inline constexpr const char* kModule = "ui.mainui";

// Loads the main screen through the director; `then` (optional) gets its agent.
void load(std::function<void(const engine::Agent::Ptr& agent)> then = {});

// The module's top-level code: (agent, optional callback).
void run(const engine::Agent::Ptr& agent, const engine::Value& callback = {});

}  // namespace velmora::mainui
