#pragma once
// The juggling game no route opens: the ball falls in a physics world, the
// upright bar's marker follows its height, and a touch while the marker is
// near the target kicks it up again; up to 20 touches. Settings: the first
// record of "regulartraindata.js".

#include <memory>
#include <optional>

#include "engine/Agent.hpp"
#include "engine/Physics.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "scripts/actions/games/gamesActionStart.hpp"
#include "scripts/ui/clubGames/TimingBar.hpp"
#include "scripts/ui/clubGames/gameScreen.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::clubGames {

inline constexpr const char* kJuggleSettings = "res://settings/regulartraindata.js";
inline constexpr const char* kJuggleLayout = "res://res/ui/Resources/games_4.ccb";
inline constexpr const char* kJuggler = "res://res/roles/Battle_games.plist";
inline constexpr const char* kJugglePitch = "res://res/field/map2.png";

struct JuggleSettings {
    double RoleCoordX, RoleCoordY, BallCoordX, BallCoordY;
    double offset, gravity, ballSpeed, synCoef, perfectDis, touchDis, failDis;
};
JuggleSettings juggleSettings();

class RegularTrain : public GameScreen {
public:
    static constexpr int kGameId = 10001, kMaxNumber = 20;
    static constexpr double kDrop = 150, kRadius = 30, kGround = 31, kTarget = 390;
    static constexpr double kClearDis = 70, kStillDis = 5;

    explicit RegularTrain(const engine::Agent::Ptr& agent) : GameScreen(agent) {}
    ~RegularTrain() override;

    engine::Agent::Ptr ballAgent;
    JuggleSettings settings{};
    engine::Stage2D::Ptr stage;
    engine::Node::Ptr pitchNode, role, ball;
    component::PopupLayout layout;
    TimingBar::Ptr bar;
    gamesActionStart::GameStartPtr start;
    std::unique_ptr<engine::physics::World> world;
    engine::physics::BodyPtr ballBody, ground;
    std::optional<engine::ListenerId> listener;
    double base = 0, target = 0, distance = 0;
    int score = 0;
    bool touchFlag = false, over = false;

    void touched();

protected:
    void onShow() override;
    void close() override;

private:
    void frame();
    void gameoverAni();
};
using RegularTrainPtr = std::shared_ptr<RegularTrain>;

RegularTrainPtr runRegularTrain(const engine::Agent::Ptr& agent);

}  // namespace velmora::clubGames
