#pragma once
// The stadium "ui.stadiumcenter.stadium" (screen "stadium"): the club's
// header (logo, level, name, the leadership and power of the line-up, the
// card count and the gold counter), the three tabs in a strict group
// (footballers; formations and tactics, refused below level 13 with the
// level notice, the shown tab staying) and the fourth tab drawn grey, in no
// group. The three tab modules are built at every opening, so the tactics
// are asked for each time. Hiding takes the footballers tab's listeners
// off, clears the pager's dots, fires evRefreshDailyQuest and removes the
// gold counter.
//
// Opened by name without arguments (the main screen's stadium building, a
// daily quest's go button, the tutorial); built afresh with the opener's
// agent.

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/stadiumcenter/stadium_myForm.hpp"
#include "scripts/ui/stadiumcenter/stadium_myRole.hpp"
#include "scripts/ui/stadiumcenter/stadium_myTactics.hpp"
#include "scripts/ui/traincenter/trainScreens.hpp"

namespace velmora::stadium {

inline constexpr const char* kModule = "ui.stadiumcenter.stadium";
inline constexpr const char* kName = "stadium";
inline constexpr const char* kLayout = "res://res/ui/Resources/stadium.ccb";
inline constexpr long long kUpgradeLevel = 13;
inline constexpr const char* kUpgradeLocked = "13级开启";
inline constexpr int kTabs = 3;

class StadiumScreen : public component::StageScreen, public std::enable_shared_from_this<StadiumScreen> {
public:
    static std::shared_ptr<StadiumScreen> make(const engine::Agent::Ptr& agent);

    std::shared_ptr<gameui::Group> group;
    int shownTab = 1;
    RoleTabPtr role;
    FormTabPtr form;
    TacticsTabPtr tactics;
    traincenter::TrainHeader header;

    // Turns tab k's switch on as a tap does.
    void tapTab(int k);
    bool tabShown(int k) const;

protected:
    void onClose() override;

private:
    void fillHeader();
    void makeTabs();
    void tabSelected(int k);
};
using StadiumScreenPtr = std::shared_ptr<StadiumScreen>;

// The stadium built last, while its agent lives.
StadiumScreenPtr current();

}  // namespace velmora::stadium
