#pragma once
// The stadium's row (class "CreateStadiumSelection",
// "res://res/ui/Resources/stadium_selection.ccb"): one passive skill, one
// formation or one tactic, by its block (the stadium's tab 1, 2 or 3). It
// shows the block's frame and the icon of the block and index, the level,
// the skill's description (only skill rows carry one) and the experience
// bar: the small one for skills, the large one for formations and tactics.
// Its tap listeners are bound to the agent it was built with.
//
// The upgrade animation blocks every touch with a filter of its own: the
// bar runs from empty to full in 3 s, then empties and the upgrade glow
// plays over the row; the filter lifts when the glow has ended (or when the
// row's agent goes).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::component {

inline constexpr const char* kStadiumRowClass = "CreateStadiumSelection";
inline constexpr const char* kStadiumRowLayout = "res://res/ui/Resources/stadium_selection.ccb";
inline constexpr const char* kSkillBar = "res://res/ui/Resources/userinterface/bg_stadium_bar.png";
inline constexpr const char* kUpgradeBar = "res://res/ui/Resources/userinterface/bg_stadium_bar_2.png";
inline constexpr double kSkillBarW = 206, kSkillBarH = 18, kUpgradeBarW = 230, kUpgradeBarH = 32;
inline constexpr double kStadiumRowHeight = 56;
inline constexpr double kUpgradeBarSeconds = 3;

// What a row shows: a skill's state (with `sid` and `propertyInfo`), a
// formation's detail (with `formationId`) or a tactic's (`tacticalId`).
struct StadiumRowRecord {
    std::int64_t lv = 1;
    double exp = 0, mexp = 0;  // a need of 0 or less shows the bar full
    std::string propertyInfo;
    std::int64_t sid = 0;
    int formationId = 0, tacticalId = 0;
};

class CreateStadiumSelection : public LayoutRow {
public:
    StadiumRowRecord data;
    int index = 0, block = 0;

    // `new`: agent, parent, record, and the row's place (design pixels, y down).
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, StadiumRowRecord record, double x,
              double y);
    // Keeps both, shows the block's frame and icon, the texts and the bar.
    void initButtomInfo(int index, int block);
    // A tap calls back with (block, index, record).
    void addOneListener(std::function<void(int block, int index, const StadiumRowRecord& record)> callback);
    // A tap calls back with the formation id, or the tactic id.
    void addFormListener(std::function<void(int formationId)> callback);
    void addTacticsListner(std::function<void(int tacticalId)> callback);
    void updateGrade(std::int64_t lv);
    void FormUpGradeAction(std::function<void()> callback = {});

    // What the row shows, for its screens and tests.
    std::string levelText() const { return textOf("font_framestadium_lv"); }
    std::string detailText() const { return textOf("font_framestadium_detail"); }
    double barValue() const;  // -1 without a bar
    bool upgrading() const { return filter_ != nullptr; }
    bool tap();  // as a touch on the row's button; false without one

private:
    void listen(std::function<void()> fn);
    engine::Node::Ptr bar_;
    std::shared_ptr<ui::FilterHandle> filter_;
};
using StadiumRowPtr = std::shared_ptr<CreateStadiumSelection>;

// `new` through the class registry, then initButtomInfo.
StadiumRowPtr createStadiumSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                                     StadiumRowRecord record, double x, double y, int index, int block);

// The bar's share: exp / mexp within 0 … 1, full for a need of 0 or less.
double stadiumBarShare(double exp, double mexp);

}  // namespace velmora::component
