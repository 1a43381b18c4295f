#pragma once
// The arena's two widgets. `CreateArenaTeamSelection` is an opponent's card
// (team name, rank, level, logo, power; a tap on the card calls back with
// the entry and the card). `CreateArenaNewsSelection` is one line of the
// news box: who challenged the player and how it ended; a row made without
// a record draws its own from the engine's generator (one of ten team
// names, either outcome, a rank from 400 to 2000). A lost row shows the
// fight-back button.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Value.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::arenaWidgets {

inline constexpr const char* kCardLayout = "res://res/ui/Resources/match_arena_team_selection.ccb";
inline constexpr const char* kNewsLayout = "res://res/ui/Resources/match_arena_news_selection.ccb";
inline constexpr const char* kCardClass = "CreateArenaTeamSelection";
inline constexpr const char* kNewsClass = "CreateArenaNewsSelection";
inline constexpr std::array<const char*, 10> kNewsNames{"北京战队",   "上海战队", "南京战队", "天津战队",   "保定战队",
                                                        "哈尔滨战队", "大连战队", "广州战队", "西雅图战队", "星柚战队"};
inline constexpr long long kNewsRankLow = 400, kNewsRankHigh = 2000;

class CreateArenaTeamSelection : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr rootNode;
    engine::Value entry;  // {id, rank, power, lv, nick, resId}

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const engine::Value& entry);
    void initTeamInfo();
    void setPos(double x, double y);
    void setScale(double s);
    void addTeamListener(std::function<void(const engine::Value& entry, CreateArenaTeamSelection& card)> callback);
    // Keeps and shows another rank.
    void setRank(const engine::Value& rank);
};
using CardPtr = std::shared_ptr<CreateArenaTeamSelection>;
CardPtr createArenaTeamSelection(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                                 const engine::Value& entry);

class CreateArenaNewsSelection : public component::LayoutRow {
public:
    engine::Value record;  // {nick, win (0 lost, 1 won), rank}

    // Without a record (nil) the row draws one.
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, engine::Value record);
    void initInfo();
    // A lost row shows its fight-back button, whose tap calls back; a won row has none.
    void addNewListener(std::function<void()> callback);
};
using NewsPtr = std::shared_ptr<CreateArenaNewsSelection>;
NewsPtr createArenaNewsSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                                 const engine::Value& record = {});

// The row's text for a record.
std::string newsText(const engine::Value& record);

}  // namespace velmora::arenaWidgets
