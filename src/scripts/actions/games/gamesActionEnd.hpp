#pragma once
// The end panel of a mini-game: the footballer's card, the skill's new
// level and name, the count reached in colour, the skill's experience bar,
// the grade letters, the stars, and the exit and once-more buttons, which
// answer once the panel's entry ("gameEnd") has ended and only to the first
// tap. It asks for the card afresh, whose refresh redraws the stadium's
// skill list. Layout "stadium_games_action_second.ccb" on a stage of its
// own, on a child of the agent it is run with.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/actions/eightStarAction.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/uiEffect/TwoUIEffect.hpp"

namespace velmora::gamesActionEnd {

inline constexpr const char* kLayout = "res://res/ui/Resources/stadium_games_action_second.ccb";
inline constexpr const char* kEndTimeline = "settings.actions.games.gamesend";
inline constexpr const char* kGradeTimeline = "settings.actions.games.gamesassess";
inline constexpr const char* kExpBar = "res://res/ui/Resources/userinterface/bar_mainui_exp_M.png";
inline constexpr const char* kHook = "guidegamesEndCallback";
inline constexpr double kBarSeconds = 1, kCloseDelay = 0.2;

// The grade action of a grade 1 to 4 ("assess_d" to "assess_sss").
std::string gradeAction(int grade);
// "成功" + the game's word + the score in orange + "个" in white.
std::string countText(int gameId, double score);
// The experience a level needs by the skill's coefficients: 0 when they
// are missing or give no positive finite need.
double needOf(std::int64_t skillId, double level);

class GameEnd {
public:
    enum class Phase { NotReady, Ready, Closing, Removed };
    using Done = std::function<void()>;

    // Shows the panel for the result record ({currentLevel, currentExp,
    // result, score, id}).
    void showEffect(const engine::Value& result, Done exit, Done onceMore);
    // The buttons as a tap on them.
    void press(const std::string& selector);

    Phase phase() const { return phase_; }
    engine::Agent::Ptr agent;  // the panel's own (a child of the parent agent)
    engine::Agent::Ptr parentAgent;
    cards::CardPtr card;
    effects::Layout layout;
    // What the panel shows, for tests.
    double barFrom = 0, barTo = 0, need = 0;
    long long level = 0;
    engine::Node::Ptr expBar;
    std::weak_ptr<GameEnd> self;

    TwoUIEffectPtr pop;

private:
    void close(Done then);
    Phase phase_ = Phase::NotReady;
    effects::PlayPtr entry_, grade_;
    eightStarAction::StarBurstPtr stars_;
    std::shared_ptr<void> tile_;
};
using GameEndPtr = std::shared_ptr<GameEnd>;

// Runs the module afresh: the child agent, the pop-up effect and the layout at once.
GameEndPtr run(const engine::Agent::Ptr& parentAgent, cards::CardPtr card);

}  // namespace velmora::gamesActionEnd
