#pragma once
// The busy overlay and the app-wide input lock. One overlay at most: the
// loading sign of "loading_pre.ccb" on a stage of its own, on a child agent
// of the given agent (or of the current module's agent), so it goes with
// that agent. The request module raises it around every request and the
// screen manager around a delayed opening; whoever removes it first ends it.
// The input lock is one touch filter for the whole app, not counted and tied
// to no agent, so it survives module switches until unlockUI.

#include <functional>

#include "engine/Agent.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::tipbox {

inline constexpr const char* kLayout = "res://res/ui/Resources/loading_pre.ccb";
inline constexpr const char* kCircle = "frame_loading_pre_circle";
inline constexpr const char* kPlayer = "frame_loading_pre_player";

using Overlay = component::OwnStagePopup;
using OverlayPtr = component::OwnStagePopupPtr;

// Replaces the current overlay by a new one. A layout that cannot be built
// is logged, and there is then no overlay.
void tip(engine::Agent::Ptr agent = nullptr);
// Removes the current overlay, if any.
void removetip();
// Builds an overlay without making it current; a bad layout raises.
OverlayPtr msgBox(engine::Agent::Ptr agent = nullptr);
bool shown();
OverlayPtr current();

// Installs the input lock (replacing one already there), then calls the callback.
void lockUI(const std::function<void()>& callback = {});
// Removes the input lock, if any, then calls the callback.
void unlockUI(const std::function<void()>& callback = {});
bool locked();

}  // namespace velmora::tipbox
