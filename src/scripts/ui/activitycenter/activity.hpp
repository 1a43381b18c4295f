#pragma once
// The activity centre "ui.activitycenter.activity" (screen "activity"): four
// tabs on the left, the selected tab's panel on the right. The centre runs
// its four page modules once when it is built, in this order:
//   activity_firstCharge   tab 1, the event notices (an accordion of rows)
//   activity_levelReward   tab 3, one gift per level threshold
//   activity_freePower     tab 4, free energy once a day in two windows
//   activity_goldExchange  gold bought with crystals; its members sit in
//                          panel 2, so tab 2 leads to it
// Its hide fires the page hide event, which stops the energy countdown.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/ui/component/activityRows.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::activity {

inline constexpr const char* kModule = "ui.activitycenter.activity";
inline constexpr const char* kLayout = "res://res/ui/Resources/activity.ccb";
inline constexpr const char* kTabLayout = "res://res/ui/Resources/activity_selection.ccb";
inline constexpr const char* kTabClass = "CreateOneActButtom";
inline constexpr const char* kNotices = "settings.betaTestActInstr";
inline constexpr const char* kLevelRewardFile = "res://settings/levelReward.json";
inline constexpr int kTabs = 4;
inline constexpr double kTabGap = 124;
inline constexpr long long kThresholds[] = {2, 3, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80};

// What every page module is run with.
struct PageContext {
    engine::Agent::Ptr agent;
    const gameui::Symbols* symbols = nullptr;
    const gameui::Selectors* selectors = nullptr;
    std::shared_ptr<engine::Dispatcher<>> hideEvent;
    gameui::WidgetPtr member(const std::string& name) const;
};

class CreateOneActButtom : public component::LayoutRow {
public:
    int tab = 0;
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int tab);
};
using TabPtr = std::shared_ptr<CreateOneActButtom>;

// ---- tab 1: event notices ----
struct NoticesPage {
    gameui::ScrollView::Ptr scroll;
    std::shared_ptr<std::vector<component::NoticeRowPtr>> rows =
        std::make_shared<std::vector<component::NoticeRowPtr>>();
    static std::shared_ptr<NoticesPage> run(const PageContext& ctx);
};
// Whether the eighth notice (the first share) shows: a phone build of the channel "QiHoo360".
bool showsShareNotice();

// ---- tab 3: level rewards ----
struct LevelRewardPage : std::enable_shared_from_this<LevelRewardPage> {
    PageContext ctx;
    gameui::ScrollView::Ptr scroll;
    std::vector<component::LevelRowPtr> lvRewardList;
    std::vector<long long> inFlight;  // levels whose claim has not been answered
    static std::shared_ptr<LevelRewardPage> run(const PageContext& ctx);
    void claim(long long level);
};

// ---- tab 4: free energy ----
struct FreePowerPage : std::enable_shared_from_this<FreePowerPage> {
    PageContext ctx;
    std::optional<engine::TimerId> timer;
    double clock = 0;  // seconds since the epoch, as the server gave them, then counted on
    bool claimable = false;
    static std::shared_ptr<FreePowerPage> run(const PageContext& ctx);
    void claim();
    void tick();
    void stop();
    std::string text() const;
};
// The status text at that time (the device's time zone): "可领取" inside the
// windows 11:00-14:00 and 17:00-20:00, otherwise "倒计时：" and the time left
// to the next window as hh:mm:ss.
std::string freeEnergyText(double epochSeconds);
inline constexpr double kFreeEnergy = 60, kEnergyLimit = 500;

// ---- gold exchange ----
struct GoldExchangePage : std::enable_shared_from_this<GoldExchangePage> {
    PageContext ctx;
    static std::shared_ptr<GoldExchangePage> run(const PageContext& ctx);
    void refresh();
    void exchange();
    std::string text(const char* member) const;
};

class ActivityScreen : public component::StageScreen {
public:
    std::map<int, TabPtr> tabs;
    std::shared_ptr<gameui::Group> group;
    gameui::ScrollView::Ptr tabScroll;
    std::optional<int> currentTab;
    std::shared_ptr<engine::Dispatcher<>> hideEvent = std::make_shared<engine::Dispatcher<>>();
    std::shared_ptr<NoticesPage> notices;
    std::shared_ptr<LevelRewardPage> levelReward;
    std::shared_ptr<FreePowerPage> freePower;
    std::shared_ptr<GoldExchangePage> goldExchange;

    static std::shared_ptr<ActivityScreen> make(const engine::Agent::Ptr& agent);
    void showTab(int tab);
    bool panelShown(int tab) const;
    // Tutorial hooks, with the step's tab or row: select the tab as a tap
    // would and go on; restrict touches to the claim button of the level row
    // and go on at its next tap. A tab or row that is not there stops the guide.
    void guideSwitchSelect(const guideManager::Next& next, const guideManager::Args& args);
    void guideLevelActivityReward(const guideManager::Next& next, const guideManager::Args& args);
    void tapTab(int tab);

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override;

private:
    void buildTabs(int selected);
    std::weak_ptr<ActivityScreen> self_;
};

std::shared_ptr<ActivityScreen> current();

}  // namespace velmora::activity
