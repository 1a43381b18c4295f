#pragma once
// The activity centre's rows:
//   CreateSelection       a notice that opens like an accordion to show its text
//                         in a drawer ("activity_betatest_selection.ccb");
//   CreateOneActSelector  one level gift: "等级达到N级：", its reward icons and
//                         the claim button ("activity_giftlevel_selection.ccb"),
//                         registered as "gameui.CreateOneActSelector".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/transition.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::component {

inline constexpr const char* kNoticeRowClass = "CreateSelection";
inline constexpr const char* kNoticeRowLayout = "res://res/ui/Resources/activity_betatest_selection.ccb";
inline constexpr double kNoticeRowGap = 146;
inline constexpr const char* kLevelRowClass = "gameui.CreateOneActSelector";
inline constexpr const char* kLevelRowLayout = "res://res/ui/Resources/activity_giftlevel_selection.ccb";
inline constexpr double kLevelRowGap = 95;

class CreateSelection : public LayoutRow {
public:
    int position = 0;  // from 1
    double x = 0, y = 0;
    std::string text;
    std::weak_ptr<std::vector<std::shared_ptr<CreateSelection>>> rows;  // every row of the list (the page holds it)
    bool isOn = false;
    std::vector<transition::TransitionPtr> tweens;  // running legs

    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position);
    void setPos(double x, double y);
    void SetInfo(const std::string& text);
    void addBtListener(std::shared_ptr<std::vector<std::shared_ptr<CreateSelection>>> rows);
    // Opens (closes) the row: the drawer and the rows below move; touches are
    // locked from the start and unlocked at the end unless `keepLocked`.
    void selectionsMoveDown(std::function<void()> callback = {});
    void selectionsMoveUp(std::function<void()> callback = {}, bool keepLocked = false);

    // What the switch's on and off events do.
    void switchOn();
    void switchOff();
    void tapSwitch();
    // Stops the running legs (the list's agent ended).
    void stopTweens();
};
using NoticeRowPtr = std::shared_ptr<CreateSelection>;
NoticeRowPtr newNoticeRow(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position);

class CreateOneActSelector : public LayoutRow {
public:
    int position = 0;
    engine::Value record;  // the level's reward record, with its `level`
    int claimed = 0;
    std::vector<GiftPtr> icons;
    long long level = 0;

    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position, engine::Value record,
              int claimed);
    void createLevelGift();
    // A level within the player's level claims on every tap; above it the button is disabled.
    void addLevelListener(long long playerLevel, std::function<void(long long level)> callback);
    // The claimed look, or back to the unclaimed one.
    void showClaimed(bool claimedLook);
    void tapClaim();
    gameui::WidgetPtr claimButton() const { return member("bt_activityselect_get"); }

private:
    std::function<void(long long)> onClaim_;
};
using LevelRowPtr = std::shared_ptr<CreateOneActSelector>;
LevelRowPtr newLevelRow(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position,
                        engine::Value record, int claimed);

}  // namespace velmora::component
