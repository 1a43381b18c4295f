#pragma once
// The looping burst of eight stars around a reward icon or a result card:
// the timeline "settings.actions.games.gamesendstar" builds its own layout
// under the caller's widget and plays "stars" pass after pass until it is
// removed.

#include <functional>
#include <memory>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::eightStarAction {

inline constexpr const char* kTimeline = "settings.actions.games.gamesendstar";
inline constexpr const char* kAction = "stars";

// A running burst: the timeline player and the layout it drives. (Opaque,
// so that users need not see the timeline player's declarations.)
struct StarBurst;
using StarBurstPtr = std::shared_ptr<StarBurst>;

// Starts the burst on `agent` under `parent`; `onEnd`, when given, runs
// after every pass. Null (logged) when the parent is missing or the
// timeline or its layout cannot be read.
StarBurstPtr starsActionStart(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                              std::function<void()> onEnd = {});
// Ends the burst and takes its layout away; nothing for none.
void removestarsAction(const StarBurstPtr& burst);
// Whether the burst has been removed (or was never started).
bool removed(const StarBurstPtr& burst);
// The root of the layout the burst built; null once removed.
gameui::WidgetPtr layoutOf(const StarBurstPtr& burst);

}  // namespace velmora::eightStarAction
