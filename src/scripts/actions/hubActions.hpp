#pragma once
// The presenters of the main screen and the daily-quest screen:
//   mainUiActions       the hub's scenery, night and button-glow effects (the
//                       caller holds the play it gets back);
//   mainUiButtomAction  the slide-out menu, every touch refused while it slides;
//   dailyQuestAction    the glowing gift boxes, one play per box.
// An effect name or index outside their lists is logged and plays nothing.

#include <functional>
#include <string>
#include <utility>

#include "scripts/actions/effectPlay.hpp"

namespace velmora::mainUiActions {

// Effect name -> timeline; the action has the effect's name.
inline constexpr std::pair<const char*, const char*> EffNameList[] = {
    {"mainUi", "settings.actions.mainui"},
    {"streetLight", "settings.actions.mainui"},
    {"icon", "settings.actions.mainui"},
    {"day", "settings.actions.mainui_day"},
    {"dayReplay", "settings.actions.mainui_day_replay"},
    {"night", "settings.actions.mainui_night"},
    {"nightReplay", "settings.actions.mainui_night_replay"},
    {"rechargeBt", "settings.actions.mainui_recharge_bt"},
    {"activityBt", "settings.actions.mainui_activity_bt"},
    {"olgiftBt", "settings.actions.mainui_olgift_bt"},
};
// The timeline of an effect name, or null.
const char* timelineOf(const std::string& effectName);

// onBegin runs first; onEnd after every pass. No touch block; the caller
// removes the play or it ends with the agent. Null for an unknown name.
effects::PlayPtr createMainUiAction(const engine::Agent::Ptr& agent, const SymbolNodes& symbols,
                                    const std::string& effectName, std::function<void()> onBegin = {},
                                    std::function<void()> onEnd = {});

}  // namespace velmora::mainUiActions

namespace velmora::mainUiButtomAction {

inline constexpr const char* kTimeline = "settings.actions.mainui_button";
// 1 "open", 2 "close", in place of the running slide; touches are refused
// until it ends (or is replaced, or its agent ends).
void buttomAction(const engine::Agent::Ptr& agent, int index, const SymbolNodes& symbols);
// The running slide, if any.
const effects::PlayPtr& current();

}  // namespace velmora::mainUiButtomAction

namespace velmora::dailyQuestAction {

inline constexpr const char* kTimeline = "settings.actions.daily_4gift";
// Plays "gift_<index>" (1 to 4) in place of the box's earlier play; onEnd after every pass.
void boxAction(const engine::Agent::Ptr& agent, int index, const SymbolNodes& symbols,
               std::function<void()> onEnd = {});
// Stops the box's play, if any.
void removeBoxAction(int index);
// The box's play, if any.
effects::PlayPtr boxOf(int index);

}  // namespace velmora::dailyQuestAction
