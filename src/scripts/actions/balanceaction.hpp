#pragma once
// The result presenter: the entrance of the match result screen (panels and
// buttons sliding in), the win or loss banner with its jingle, and after a
// win the eight stars twinkling round the banner until a button stops them.
// Made per result screen on that screen's agent; its players run on a child
// agent of its own and go with the screen.

#include <memory>

#include "engine/Agent.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::balanceaction {

inline constexpr const char* kTimeline = "settings.actions.balance_action";
inline constexpr const char* kStars = "settings.actions.balance.battle_finish_stars";
inline constexpr const char* kWinJingle = "res://res/sound/sound/sound_battle_win.ogg";
inline constexpr const char* kLoseJingle = "res://res/sound/sound/sound_battle_lose.ogg";

class BalanceAction {
public:
    explicit BalanceAction(const engine::Agent::Ptr& agent);
    ~BalanceAction();
    BalanceAction(const BalanceAction&) = delete;
    BalanceAction& operator=(const BalanceAction&) = delete;

    // Plays the entrance over the screen's members: 1 a win, anything else a loss.
    void startAction(const gameui::Symbols& symbols, int outcome);
    // Stops the stars, if they run.
    void removeStarAction();

    const engine::Agent::Ptr& agent() const { return agent_; }
    bool starsRunning() const { return stars_ && !stars_->removed(); }
    // The players started, in order ("bg", then "win" or "fall", then the stars).
    const std::vector<Action::Ptr>& players() const { return players_; }

private:
    Action::Ptr play(const engine::Value& data, const gameui::Symbols& symbols, const std::string& action);

    engine::Agent::Ptr agent_;
    Action::Ptr stars_;
    std::vector<Action::Ptr> players_;
};
using BalanceActionPtr = std::shared_ptr<BalanceAction>;

// Run afresh with the screen's agent.
BalanceActionPtr create(const engine::Agent::Ptr& agent);

}  // namespace velmora::balanceaction
