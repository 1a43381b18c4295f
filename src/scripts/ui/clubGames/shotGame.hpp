#pragma once
// What the shooting game ("kicktrain") and the goalkeeping game
// ("savetrain") share: a shooter runs at the ball and kicks it at a keeper;
// the player stops the swinging cursor before each shot, and the nearer the
// middle, the surer the success (a goal, or a save). Each success raises the
// cursor's speed by a tenth; play ends at the first failure or the tenth
// success, and the successes are the score.

#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "scripts/actions/games/gamesActionEnd.hpp"
#include "scripts/actions/games/gamesActionStart.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/clubGames/createCorsor.hpp"
#include "scripts/ui/clubGames/gameScreen.hpp"
#include "scripts/ui/clubGames/sceneManager.hpp"

namespace velmora::clubGames {

namespace shotGame {

inline constexpr int kMaxScore = 10;
inline constexpr double kSure = 42, kEven = 126, kSpeedRise = 0.1, kPause = 2;
inline constexpr double kKeeperX = 998, kShooterX = 624, kBallX = 796, kKickX = 768, kCameraX = 768;
inline constexpr double kRunSpeed = 300, kDiveSpeed = 500;

enum class Zone { Sure, Even, Miss };
// By the cursor's distance from the middle: to 42 sure, to 126 an even chance, beyond a miss.
Zone zoneOf(double cursorX);
// The keeper's dive and the two ball targets of a draw 1 to 3, from the ball's y.
struct Dive {
    const char* action;
    double dx, dy;
};
Dive diveOf(int draw);
engine::Vec2 goalTarget(int draw, double y);
engine::Vec2 missTarget(int draw, double y);

struct Rules {
    int gameId;
    const char* screen;
    bool keeperTrained;  // the goalkeeping game: the keeper is team 1 and a success is a save
};

class ShotGame : public GameScreen {
public:
    ShotGame(const engine::Agent::Ptr& parent, Rules rules);
    ~ShotGame() override;

    // What a tap on the button does, with the cursor's x.
    void tap(double x);

    Rules rules;
    engine::Agent::Ptr widgetAgent, sceneAgent;
    engine::Stage2D::Ptr layer;
    engine::Node::Ptr pitch, footballers;
    SceneManager::Ptr scene;
    CreateCorsor::Ptr cursor;
    int score = 0;
    bool shotAllowed = true;
    bool playing = false;  // from the countdown's end
    bool ended = false;    // play over: reporting or the end panel
    int lastDraw = 0;      // the dive of the last shot
    engine::Vec2 lastTarget;
    engine::Node::Ptr keeper, shooter, ring, ball;
    std::string scoreText() const;

protected:
    void onShow() override;
    void close() override;

private:
    void placeShot();
    void clearShot();
    void shoot(bool success);
    void kick(bool success);
    void afterSuccess();
    void endPlay();
    std::weak_ptr<ShotGame> weak() const { return weakAs<ShotGame>(); }
};

// The screen module of a game of these rules.
uiManager::ScreenPtr build(const engine::Agent::Ptr& parent, Rules rules);
// The instance built last, while it is open (for tests and the benchmark).
std::shared_ptr<ShotGame> current();

}  // namespace shotGame
}  // namespace velmora::clubGames
