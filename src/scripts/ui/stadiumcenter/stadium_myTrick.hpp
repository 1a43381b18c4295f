#pragma once
// The stadium's fourth tab (`stadium_myTrick`): it takes what the other tab
// modules take and does nothing. The stadium never runs it; its switch is
// drawn grey and has no action.

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::stadium_myTrick {

void run(const engine::Agent::Ptr& agent, const gameui::Symbols& symbols, const gameui::Selectors& selectors, int tab);

}  // namespace velmora::stadium_myTrick
