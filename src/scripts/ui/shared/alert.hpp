#pragma once
// The timed message box: a text in the button-less panel of the confirm
// dialog's layout, on a stage of its own, removed after enter + keep + leave
// seconds of its agent's time (2 s by default). Alerts are not tracked: several
// may be on screen together, and a module switch removes them all.

#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::alert {

inline constexpr const char* kLayout = "res://res/ui/Resources/confirm.ccb";
inline constexpr const char* kPanel = "frame_confirm_0bt";
inline constexpr const char* kText = "font_confirm_0bt";
inline constexpr const char* kPanelClose = "bt_confirm_0bt_close";
inline constexpr const char* kShade = "bg_confirm_shade";
inline constexpr double kLineWidth = 300;

using Box = component::OwnStagePopup;
using BoxPtr = component::OwnStagePopupPtr;

// timedMsgBox with the agent after the text.
void msg(const std::string& text, engine::Agent::Ptr agent = nullptr, double enter = 0, double keep = 2,
         double leave = 0);
// Shows the box and removes it after enter + keep + leave seconds. A layout
// that cannot be built is logged and shows nothing (null).
BoxPtr timedMsgBox(engine::Agent::Ptr agent, const std::string& text, double enter = 0, double keep = 2,
                   double leave = 0);
// Builds the box without a timer; a bad layout raises.
BoxPtr msgBox(engine::Agent::Ptr agent, const std::string& text);

// The texts of the boxes on screen now, oldest first (diagnostics and tests).
std::vector<std::string> showing();

}  // namespace velmora::alert
