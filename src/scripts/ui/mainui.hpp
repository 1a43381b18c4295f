#pragma once
// The main screen "ui.mainui", the hub: a club's town over a background
// colour, the account along the top, the buildings and buttons that open
// every other screen, a slide-out menu behind a ball-shaped switch, the
// energy countdown, the online gift, the news ticker and a day and night
// cycle of the scenery. Each entry shows the red-dot badges and checks the
// daily lottery, else starts the tutorial's next guides.
//
// Loaded with a callback, it calls it with its agent once built, so that a
// caller can open a screen over it (the result screen opens the friends
// list that way).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/mainui_onlineReward.hpp"

namespace velmora::mainui {

inline constexpr const char* kModule = "ui.mainui";
inline constexpr const char* kBackground = "res://res/ui/Resources/mainui_bg.ccb";
inline constexpr const char* kLayout = "res://res/ui/Resources/mainui.ccb";
inline constexpr const char* kMusic = "res://res/sound/music/music_main_mainui.ogg";
inline constexpr std::string_view kGuideKey = tutorial::layout::mainui;
inline constexpr std::string_view kHookMenu = tutorial::hook::mainuiBallevOff;
inline constexpr std::string_view kHookLottery = tutorial::hook::showLottery;
inline constexpr const char* kDeveloperPanel = "ui.ui_gm";
inline constexpr const char* kVipSheet = "res://res/special/program.plist";
inline constexpr const char* kExpBar = "res://res/ui/Resources/userinterface/bar_mainui_exp_M.png";
inline constexpr const char* kNewsTail = "赢得了世界杯,恭喜他们";

// The day and night cycle's numbers: per frame, counted in frames.
inline constexpr double kDarkStep = 0.0032, kNightStep = 0.00496, kDarkMax = 0.65;
inline constexpr double kHoldStep = 0.016, kHoldSeconds = 10;
// The energy countdown starts again at this after each point.
inline constexpr long long kEnergyRest = 600;

// The routes: selector, screen opened (empty: none), whether the button flashes first.
struct Route {
    const char* selector;
    const char* screen;
    bool flash;
};
const std::vector<Route>& routes();

// The tutorial triggers of an entry without a due lottery: (guide, prerequisite).
// The first always fires; the rest only once guide 2 is done.
const std::vector<std::pair<long long, long long>>& entryTriggers();

enum class Phase { ToDay, ToNight, HoldingDay, HoldingNight };

class Hub {
public:
    engine::Agent::Ptr agent;
    engine::Stage::Ptr colourStage;
    component::PopupLayout background, layout;
    std::vector<effects::PlayPtr> scenery;  // the six entry plays
    effects::PlayPtr streetLight, nightReplay, night;
    mainui_onlineReward::OnlineRewardPtr gift;

    Phase phase = Phase::ToDay;
    double holdTimer = 0, darkness = 0, nightLight = 0;
    bool nightAllowed = true;
    // Energy countdown: seconds to the next point, none while none runs.
    std::optional<long long> energySeconds;
    engine::TimerId energyTimer = 0;
    // The developer panel once built.
    engine::Value developerPanel;
    bool developerBuilt = false;

    // Fires a button's tap (or turns the menu switch) as a touch would.
    bool press(const std::string& selector);
    std::string text(const std::string& member) const;
    bool shown(const std::string& member) const;
    // Whether the menu is open (the switch off).
    bool menuOpen() const;

    // One frame of the day and night cycle.
    void stepDayNight();
    // Turns the switch on when it is off, which closes the menu.
    void closeMenu();
    // Opens a screen over the hub, then closes the menu.
    void openScreen(const std::string& name, const engine::Values& args = {});
    // The daily lottery query of an entry: a due lottery opens, else the triggers fire.
    void entryCheck();
    // The hook's query: only the lottery, nothing else.
    void lotteryCheck();
    void showBadges();
    void fillAccount();
    void startEnergyCountdown();
    void onKey(const std::string& name);
    // Shows the panel while a finger is down on the area.
    void makeHoldArea(const char* area, const char* panel, double x, double y, double w, double h);

    void energyTick();
    void writeTopBar();
    void writeEnergy();
    void writeEnergyPurchases();
    void writeRest(long long seconds);
    void turnSwitch(double from, double to);
    void switched(bool on);
    void removeNightPlays();

    // Undo the listeners on app-wide dispatchers; run when the hub goes.
    std::vector<std::function<void()>> subscriptions;
    engine::ListenerId keys_ = 0;
    std::weak_ptr<Hub> self;
    ~Hub();
};
using HubPtr = std::shared_ptr<Hub>;
// The hub while it is up.
HubPtr current();

// Loads the main screen through the director; `then` (optional) gets its agent.
void load(std::function<void(const engine::Agent::Ptr& agent)> then = {});

// The module's top-level code: (agent, optional callback).
void run(const engine::Agent::Ptr& agent, const engine::Value& callback = {});

}  // namespace velmora::mainui
