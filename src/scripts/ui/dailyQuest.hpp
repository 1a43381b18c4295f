#pragma once
// The daily quest screen "ui.dailyQuest" (screen "dailyQuest"): the day's
// quests with their progress and rewards, go buttons to the screens where
// they are done, and four activeness boxes over the bar of the day's points.
// A claim shows its claimed look at the tap and goes back to claimable when
// it fails; a box opens only when its claim succeeds, and sends nothing while
// its claim is out.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/logic/dailyQuest.hpp"
#include "scripts/ui/component/dailyRows.hpp"

namespace velmora::dailyQuestScreen {

inline constexpr const char* kModule = "ui.dailyQuest";
inline constexpr const char* kLayout = "res://res/ui/Resources/daily.ccb";
inline constexpr const char* kBarImage = "res://res/ui/Resources/userinterface/bg_daily_exp.png";
inline constexpr double kActivenessMax = 150;
inline constexpr double kBarSeconds = 1;
inline constexpr double kRowGap = 100;

// The screen a quest's go button opens, by its position in the file
// (1 to 10), with whether it is shown with the stage map's arguments.
const char* goScreenOf(int uiIndex);

class DailyQuestScreen : public component::StageScreen {
public:
    std::vector<component::QuestRowPtr> rows;
    gameui::ScrollView::Ptr scroll;
    engine::Node::Ptr bar;
    std::array<int, 4> boxes{-1, -1, -1, -1};
    std::array<bool, 4> boxInFlight{false, false, false, false};
    bool refreshListened = false;

    static std::shared_ptr<DailyQuestScreen> make(const engine::Agent::Ptr& agent);
    void load();
    void tapBox(int box);
    void go(component::CreateDailyQuestSelection& row);
    void receive(component::CreateDailyQuestSelection& row);
    double barValue() const;
    // The look shown of box i (1 to 4): 1 locked, 2 claimable, 3 opened.
    int boxLook(int box) const;

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override;

private:
    void showBox(int box, int state);
    void fill(const dailyQuest::Progress& progress);
    std::weak_ptr<DailyQuestScreen> self_;
    engine::ListenerId refreshId_ = 0;
};

std::shared_ptr<DailyQuestScreen> current();

}  // namespace velmora::dailyQuestScreen
