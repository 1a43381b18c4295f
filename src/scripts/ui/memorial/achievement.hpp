#pragma once
// The achievements "ui.memorial.achievement" (screen "achievement"), reached
// from the honours: the data model's fixed list by type under five tab
// buttons (type 1 at the opening), each row with its name, description,
// reward and its finished or unfinished mark, and a bar that fills in 2 s
// to a number drawn from the engine's generator, 1 to 200.
//
// `CreateAchievementSelection` is one row.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::achievementScreen {

inline constexpr const char* kModule = "ui.memorial.achievement";
inline constexpr const char* kLayout = "res://res/ui/Resources/achievement.ccb";
inline constexpr const char* kRowLayout = "res://res/ui/Resources/frameachievement_selection.ccb";
inline constexpr const char* kRowClass = "CreateAchievementSelection";
inline constexpr const char* kBarImage = "res://res/ui/Resources/bar_universal_exp.png";
inline constexpr double kBarWidth = 200, kBarHeight = 25, kBarSeconds = 2;
inline constexpr long long kBarMax = 200;
inline constexpr double kRowHeight = 60, kRowX = -5;
inline constexpr double kListWidth = 900, kListHeight = 450;
// The tab of each type, from type 1; its highlight frame is "frame_" for "bt_".
inline constexpr const char* kTypeNames[5] = {"game", "collect", "gold", "lv", "other"};

class CreateAchievementSelection : public component::LayoutRow {
public:
    engine::Value entry;
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, const engine::Value& entry);
};
using RowPtr = std::shared_ptr<CreateAchievementSelection>;

class AchievementScreen : public component::StageScreen {
public:
    engine::Value list;
    int type = 1;
    gameui::ScrollView::Ptr scroll;
    std::vector<RowPtr> rows;
    engine::Node::Ptr bar;
    long long barTarget = 0;

    static std::shared_ptr<AchievementScreen> make(const engine::Agent::Ptr& agent);
    void showType(int type);
    double barValue() const;

private:
    void fillBar();
    std::weak_ptr<AchievementScreen> self_;
};

std::shared_ptr<AchievementScreen> current();

}  // namespace velmora::achievementScreen
