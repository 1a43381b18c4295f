#pragma once
// The busy overlay's loading sign: the action "bg" of the timeline
// "settings.actions.loading_pre" over the overlay's members, a circling ring
// and a running footballer from one sprite sheet at 12 frames a second. The
// action ends after its first frame; the two animations run on until the
// overlay's agent goes.

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/layoutSymbols.hpp"
#include "scripts/actions/effectPlay.hpp"

namespace velmora::loadingPreAction {

inline constexpr const char* kTimeline = "settings.actions.loading_pre";
inline constexpr const char* kSheet = "res://res/ui/Resources/loading/loading_pre_action.plist";

// Plays the loading sign over the symbols on the agent in place of the
// running one; `kind` 1 is the only one. False (logged) when the timeline
// cannot be read. The overlay's stage is not the player's: it drives the
// symbols only.
bool preAction(const engine::Agent::Ptr& agent, int kind, const SymbolNodes& symbols,
               const engine::Stage::Ptr& stage = nullptr);
// The running overlay animation, if any.
const effects::PlayPtr& current();

}  // namespace velmora::loadingPreAction
