#pragma once
// The dribbling game, screen "roulettetrain" (game id 10006): the trained
// footballer runs right with the ball past five defenders who cross his
// path one after another; at each the player taps the timing bar once. A tap
// past 375 (and before 405) beats the defender, one from 350 to 375 beats
// him on an even draw; any other tap fades the marker, whose end then loses
// the ball. The score is the defenders beaten, 0 to 5.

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

namespace velmora::clubGames::roulettetrain {

inline constexpr const char* kModule = "ui.clubGames.roulettetrain";
inline constexpr const char* kLayout = "res://res/ui/Resources/stadium_games_3.ccb";
inline constexpr const char* kDribbleEffect = "res://res/effect/Battle_Effect_Member_Dribblingafter.plist";
inline constexpr int kGameId = 10006;
inline constexpr double kRunSpeed = 150, kMarkerSpeed = 200, kTrigger = 105, kEndX = 900;
inline constexpr double kWindowFrom = 350, kSureFrom = 375, kWindowTo = 405;

struct Defender {
    double x, y;       // start
    const char* wait;  // action at the start
    double triggerX;   // he starts when this minus the dribbler's x is under 105
    const char* run;
    const char* tackle;
    double toX, toY;
    double ballVy;  // the ball's flight along the ground when he wins it
};
// The five defenders and the sixth row nobody reaches.
const std::array<Defender, 6>& defenders();

enum class Tap { Beaten, Failed, Missed };
// A tap at the marker's place: in the window the sure part beats him, the
// early part draws (`draw` 1 beats him); outside it misses.
Tap tapOutcome(double p, int draw);

class DribbleGame : public GameScreen {
public:
    explicit DribbleGame(const engine::Agent::Ptr& parent);
    ~DribbleGame() override;
    void startCallback();
    void isSuccess(double p);

    engine::Agent::Ptr sceneAgent;
    engine::Stage2D::Ptr bgStage, sceneStage;
    SceneManager::Ptr scene;
    component::PopupLayout layout;
    TouchBall::Ptr bar;
    gamesActionStart::GameStartPtr start;
    engine::Node::Ptr dribbler, ring, ball;
    std::vector<engine::Node::Ptr> blue;
    int flagfootball = 1;
    std::array<bool, 7> started{};
    bool over = false, failed = false;
    int score() const { return flagfootball - 1; }

protected:
    void onShow() override;
    void close() override;

private:
    void successDribbling();
    void failDribbling();
    void outOfArea();
    void finish();
    void gameOver();
    void stopListeners();
    std::vector<engine::ListenerId> listeners_;  // camera, defender watch, effect followers
};

std::shared_ptr<DribbleGame> current();

}  // namespace velmora::clubGames::roulettetrain
