#pragma once
// The busy overlay: one at most, on a child agent of the given agent (or of
// the current module's agent), so that it goes with that agent.

#include "engine/Agent.hpp"

namespace velmora::tipbox {

// Replaces the current overlay with a new one.
void tip(engine::Agent::Ptr agent = nullptr);
// Removes the current overlay, if any.
void removetip();
bool shown();

}  // namespace velmora::tipbox
