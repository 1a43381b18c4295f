#pragma once
// The tackling game, screen "stealtrain" (game id 10007): the trained
// footballer defends while two blue attackers take turns to run at him with
// a ball, each a fiftieth faster than the one before; a tap on the timing
// bar at 350 or later (before 435) wins the ball. Any other tap, or the
// marker passing the bar's end, ends play; sixteen won is the most. It runs
// on its opener's agent and plays once more in place.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "scripts/actions/games/gamesActionEnd.hpp"
#include "scripts/actions/games/gamesActionStart.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/clubGames/TouchBall.hpp"
#include "scripts/ui/clubGames/gameScreen.hpp"
#include "scripts/ui/clubGames/sceneManager.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::clubGames::stealtrain {

inline constexpr const char* kModule = "ui.clubGames.stealtrain";
inline constexpr const char* kLayout = "res://res/ui/Resources/stadium_games_3.ccb";
inline constexpr int kGameId = 10007, kMaxScore = 16;
inline constexpr double kStartSpeed = 350, kSpeedRise = 1.02, kMarkerRun = 420;
inline constexpr double kWindowFrom = 350, kWindowTo = 435;
inline constexpr double kBallVx = -950, kBallVy = 560, kBallFall = 550, kBallGone = -200;

// Whether a tap at the marker's place wins the ball.
inline bool wins(double p) { return p >= kWindowFrom && p < kWindowTo; }
// The marker's speed for a run speed: 420 units in the time an attacker needs to reach the defender.
double markerSpeed(double runSpeed);

class TackleGame : public GameScreen {
public:
    explicit TackleGame(const engine::Agent::Ptr& parent);
    ~TackleGame() override;
    void startCallback();
    void intercept(double p);
    void resetGame();

    engine::Agent::Ptr& agent = parentAgent;  // the opener's: the game runs on it
    engine::Stage2D::Ptr stage;
    engine::Node::Ptr pitch, footballers;
    SceneManager::Ptr scene;
    component::PopupLayout layout;
    TouchBall::Ptr bar;
    gamesActionStart::GameStartPtr start;
    engine::Node::Ptr defender, ring;
    std::array<engine::Node::Ptr, 2> attackers, balls;
    int runningIndex = 0;  // 0 or 1
    int score = 0;
    int runs = 0;  // attackers set off in this play
    double roleSpeed = kStartSpeed;
    bool over = false;
    double width() const { return w_; }

protected:
    void onShow() override;
    void close() override;

private:
    void initRole();
    void runWithBall();
    void gameOver(int index);
    void stopRun();
    void stopAll();
    std::optional<engine::ListenerId> run_;
    std::vector<engine::ListenerId> flights_;
    double w_ = 960, h_ = 640;
};

std::shared_ptr<TackleGame> current();

}  // namespace velmora::clubGames::stealtrain
