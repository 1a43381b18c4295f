#pragma once
// The busy overlay's loading sign: the action "bg" of the timeline
// "settings.actions.loading_pre" over the overlay's members, a circling ring
// and a running footballer from one sprite sheet at 12 frames a second. The
// action ends after its first frame; the two animations run on until the
// overlay's agent goes.

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/layoutSymbols.hpp"

namespace velmora::loadingPreAction {

inline constexpr const char* kTimeline = "settings.actions.loading_pre";
inline constexpr const char* kSheet = "res://res/ui/Resources/loading/loading_pre_action.plist";

// Plays the loading sign over the symbols on the agent; `kind` 1 is the only one.
// False (logged) when the timeline cannot be read.
bool preAction(const engine::Agent::Ptr& agent, int kind, const SymbolNodes& symbols,
               const engine::Stage::Ptr& stage = nullptr);

}  // namespace velmora::loadingPreAction
