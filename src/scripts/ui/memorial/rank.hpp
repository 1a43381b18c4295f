#pragma once
// The ranking "ui.memorial.rank" (screen "rank"): the arena's top list with
// the player's own arena rank under it. Five tabs in one strict group; only
// the arena tab (2) has data, the others stay disabled. The screen keeps
// each tab's list and own rank once they have arrived and asks again only
// for what it lacks. Ranks 1 to 3 show a medal, other ranks their number,
// and a rank of 0 or none "--". A row's button asks for that team's line-up
// and opens the line-up view ("teamFormation") with it; a reply that is no
// readable team opens nothing.
//
// `CreateRankSelection` is one row of the list.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::rankScreen {

inline constexpr const char* kModule = "ui.memorial.rank";
inline constexpr const char* kName = "rank";
inline constexpr const char* kLayout = "res://res/ui/Resources/rank.ccb";
inline constexpr const char* kRowLayout = "res://res/ui/Resources/rank_selection.ccb";
inline constexpr const char* kRowClass = "CreateRankSelection";
inline constexpr const char* kTip = "注：排行榜每五分钟刷新一次排行信息";
inline constexpr const char* kNoRank = "--";
inline constexpr int kTabs = 5;
inline constexpr int kArenaTab = 2;
inline constexpr double kRowHeight = 60, kRowX = -5;
inline constexpr double kListWidth = 900, kListHeight = 330;
inline constexpr double kLogoScale = 0.4;

// A rank as shown: a whole number from 1, else none (0, missing, not a number).
std::optional<long long> rankOf(const engine::Value& v);
// Shows the medal `<medalPrefix>1` to 3 for ranks 1 to 3 (the text empty),
// else the number or "--" in the text member; every other medal hidden.
void showRank(const std::function<gameui::WidgetPtr(const std::string&)>& member, const std::string& medalPrefix,
              const std::string& textMember, const engine::Value& rank);

class CreateRankSelection : public component::LayoutRow {
public:
    engine::Value entry;

    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, const engine::Value& entry);
    void initInfo();
    // A tap on the row's button calls back with the entry's `id`.
    void addListener(std::function<void(const engine::Value& id)> callback);
};
using RowPtr = std::shared_ptr<CreateRankSelection>;
RowPtr createRankSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                           const engine::Value& entry);

class RankScreen : public component::StageScreen {
public:
    std::shared_ptr<gameui::Group> group;
    gameui::ScrollView::Ptr scroll;
    std::vector<RowPtr> rows;
    std::optional<int> tab;  // the tab shown; none when shown without one

    static std::shared_ptr<RankScreen> make(const engine::Agent::Ptr& agent);
    // Fills the list and the own rank for the tab (none: neither).
    void fillTab(std::optional<int> tab);
    // The row button's road: the team's line-up, then the line-up view.
    void openTeam(const engine::Value& id);

protected:
    // (tab or none)
    void onShow(const engine::Values& args) override;

private:
    void fillOwn();
    void buildRows(const engine::Value& list);
    void showOwnRank(const engine::Value& rank);
    // The arena tab's entry of the store at once, else asked for once and kept.
    using Ask = std::function<void(std::function<void(const Error&, const engine::Value&)>)>;
    void obtain(std::map<int, engine::Value>& store, const Ask& ask, void (RankScreen::*use)(const engine::Value&));
    bool live() const;
    std::weak_ptr<RankScreen> self_;
    std::map<int, engine::Value> lists_, ranks_;
};

std::shared_ptr<RankScreen> current();

}  // namespace velmora::rankScreen
