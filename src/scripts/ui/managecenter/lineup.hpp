#pragma once
// Two widgets of the management centre:
//   lineup                  the swap panel ("team_adjust.ccb"): a pitch
//                           footballer on the left, a candidate on the right,
//                           nine attribute rows with an up, down or equal
//                           mark each, leadership and power of both, and the
//                           swap itself (leadership and name checked first,
//                           then "form.changePos");
//   CreateFightChangeShow   the badge of a rise or drop of team power
//                           ("universal_fight_change.ccb").
// Both run their effects on a child agent of their own and hold themselves
// weakly in every listener.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora {

namespace lineupPanel {
inline constexpr const char* kLayout = "res://res/ui/Resources/team_adjust.ccb";
inline constexpr std::array<const char*, 9> kAttributes{"spe", "str", "sho", "int", "ste", "pas", "dri", "awa", "fig"};
inline constexpr std::array<const char*, 9> kLabels{"速度", "力量", "射门", "拦截", "抢断",
                                                    "传球", "盘带", "意识", "扑救"};
inline constexpr const char* kCleared = "--";
inline constexpr const char* kOverLeadership = "领导力超出上限,不可替换";
inline constexpr const char* kOnThePitch = "球场上已有该球员,不可替换";
inline constexpr double kBreathPeriod = 0.5;
// The breathing scale at time t: 1.1 + 0.1 sin(2πt / 0.5).
double breath(double t);
// The mark of a row: "up", "down" or "equal".
std::string markOf(double left, double right);
}  // namespace lineupPanel

class lineup : public component::MemberWidget {
public:
    using CardFn = std::function<void(const cards::CardPtr&)>;
    using ReplaceFn = std::function<void(int slot, const cards::CardPtr& out, const cards::CardPtr& in)>;
    cards::CardPtr data, rData;
    gameui::WidgetPtr ccb;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, cards::CardPtr card);
    void showLValue();
    // Without a left footballer only `missingLeft` runs.
    void showRValue(const cards::CardPtr& candidate, const std::function<void()>& missingLeft);
    void addListener(CardFn rightCard, CardFn leftCard);
    void updataLValue(cards::CardPtr card);
    void updataRValue(cards::CardPtr candidate, const std::function<void()>& missingLeft);
    void clearLValue();
    void clearRValue();
    void addReplaceListener(ReplaceFn callback);
    void showClickDown();
    void hideClickDown();
    void remove();

    // What the panel shows, for its owner and the tests.
    std::string mark(int row) const;  // "" when no mark of the row is shown
    bool takeOffShown() const { return shown("bg_lineup_takeoff"); }
    const component::FootballerCardPtr& leftCard() const { return cards_[0]; }
    const component::FootballerCardPtr& rightCard() const { return cards_[1]; }
    const engine::Agent::Ptr& agent() const { return agent_; }

private:
    void showSide(int side, const cards::CardPtr& card);
    void clearSide(int side);
    void replace();
    engine::Agent::Ptr agent_;
    std::array<component::FootballerCardPtr, 2> cards_{};
    ReplaceFn replaced_;
    bool sending_ = false;
};
using LineupPtr = std::shared_ptr<lineup>;
LineupPtr createLineup(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, cards::CardPtr card = nullptr);

namespace fightChange {
inline constexpr const char* kLayout = "res://res/ui/Resources/universal_fight_change.ccb";
inline constexpr double kFadeIn = 0.5, kHold = 0.5, kOut = 0.5, kRise = 200;
// Runs the phases one after another on the agent's frames: each gets its
// progress 0 … 1; `done` after the last. The frames stop with the agent.
struct Phase {
    double seconds;
    std::function<void(double progress)> step;
};
void play(const engine::Agent::Ptr& agent, std::vector<Phase> phases, std::function<void()> done);
}  // namespace fightChange

class CreateFightChangeShow : public component::MemberWidget {
public:
    gameui::WidgetPtr ccb;
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, long long number, bool rise,
              std::function<void()> onEnd);
    bool finished() const { return finished_; }
    void remove();

private:
    engine::Agent::Ptr agent_;
    bool finished_ = false;
};
using FightChangePtr = std::shared_ptr<CreateFightChangeShow>;
FightChangePtr createFightChangeShow(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, long long number,
                                     bool rise, std::function<void()> onEnd = {});

}  // namespace velmora
