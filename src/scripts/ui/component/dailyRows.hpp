#pragma once
// The rows and cells of the daily screens:
//   CreateDailyQuestSelection  a quest with its progress, reward and go or
//                              receive button ("daily_selection.ccb"),
//                              registered as "gameui.CreateDailyQuestSelection";
//   CreateSignSelection        a sign-in day: icon, count, day, marks and the
//                              claim ("sign_selection.ccb");
//   CreateOneLight             a bulb of the lottery wheel ("lottery_light.ccb").

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "scripts/logic/dailyQuest.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::component {

inline constexpr const char* kQuestRowClass = "gameui.CreateDailyQuestSelection";
inline constexpr const char* kQuestRowLayout = "res://res/ui/Resources/daily_selection.ccb";
inline constexpr const char* kSignCellClass = "CreateSignSelection";
inline constexpr const char* kSignCellLayout = "res://res/ui/Resources/sign_selection.ccb";
inline constexpr const char* kLightClass = "CreateOneLight";
inline constexpr const char* kLightLayout = "res://res/ui/Resources/lottery_light.ccb";

class CreateDailyQuestSelection : public LayoutRow {
public:
    int position = 0;
    dailyQuest::QuestView quest;
    double progress = 0;
    int state = -1;  // the button state shown
    std::vector<GiftPtr> icons;

    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position);
    void initInfo(const dailyQuest::QuestView& quest);
    void initComplete(double count);
    // -1 the go button, 0 the claimed look, any other value the receive button.
    void initBtInfo(int state);
    void addBtListener(std::function<void(CreateDailyQuestSelection&)> go,
                       std::function<void(CreateDailyQuestSelection&)> receive);
    void changeShow();
    void tapGo();
    void tapReceive();

private:
    std::function<void(CreateDailyQuestSelection&)> go_, receive_;
};
using QuestRowPtr = std::shared_ptr<CreateDailyQuestSelection>;
QuestRowPtr newQuestRow(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position);

// The sign-in icon of a reward kind: (sprite sheet, frame, count text).
struct SignIcon {
    std::string sheet, frame, count;
};
SignIcon signIconOf(const std::string& kind, const engine::Value& value);

class CreateSignSelection : public LayoutRow {
public:
    engine::Value value, kind;
    SignIcon icon;
    int flag = -1;

    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, engine::Value value, double x, double y,
              engine::Value kind);
    void initOneSignInGift();
    void setSignDay(int day);
    void setGetState(int flag);
    void addGetGiftListener(std::function<void(CreateSignSelection&)> callback);
    void tapClaim();
    void tapTips();
    // The claimed look (after a tap), or the claimable one again.
    void showClaimed(bool claimed);

private:
    std::function<void(CreateSignSelection&)> onClaim_;
};
using SignCellPtr = std::shared_ptr<CreateSignSelection>;
SignCellPtr newSignCell(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, engine::Value value, double x,
                        double y, engine::Value kind);

class CreateOneLight : public LayoutRow {
public:
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, double x, double y);
    engine::Node::Ptr lit() const { return node("bg_light_on"); }
};
using LightPtr = std::shared_ptr<CreateOneLight>;
LightPtr newLight(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, double x, double y);

}  // namespace velmora::component
