#pragma once
// The countdown before a mini-game's play: "3", "2", "1" and the start
// picture over "stadium_games_action_first.ccb", 33 frames at 12 a second
// (2.75 s), on a child of the agent it is run with, so that closing the game
// during it stops it and play never starts.

#include <functional>
#include <memory>

#include "engine/Agent.hpp"
#include "scripts/actions/effectPlay.hpp"

namespace velmora::gamesActionStart {

inline constexpr const char* kLayout = "res://res/ui/Resources/stadium_games_action_first.ccb";
inline constexpr const char* kTimeline = "settings.actions.games.gamesstart";
inline constexpr const char* kAction = "gamesstart";
inline constexpr double kSeconds = 33 / 12.0;

class GameStart {
public:
    // Plays the countdown on a new child agent and calls back when it has
    // ended, after the layout and the player are gone.
    void onGameStartAni(std::function<void()> callback);
    engine::Agent::Ptr agent;  // the agent the module ran with
    // The countdown's own agent while it plays; null before and after.
    engine::Agent::Ptr countdownAgent() const;

private:
    std::weak_ptr<engine::Agent> child_;
};
using GameStartPtr = std::shared_ptr<GameStart>;

// Runs the module afresh with the agent.
GameStartPtr run(const engine::Agent::Ptr& agent);

}  // namespace velmora::gamesActionStart
