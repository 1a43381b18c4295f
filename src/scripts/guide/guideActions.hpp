#pragma once
// The guide figure that talks in the speech bubble: one figure player for
// every runner, replaced at each play.

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::guideActions {

inline constexpr const char* kTimeline = "settings.actions.girl";

// Head 1 plays "Girl_left", head 2 "Girl_right" over the guide layout's
// symbols, on the agent, looping until the next play or until the agent goes;
// the figure of the other side is hidden. Any other head plays nothing.
void guideAction(const engine::Agent::Ptr& agent, int head, const gameui::Symbols& symbols);
// The action playing now, empty when none.
const char* playing();

}  // namespace velmora::guideActions
