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
#include "kilnplugins/gameui/CCB.hpp"
#include "scripts/actions/games/gamesActionEnd.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/clubGames/TimingBar.hpp"
#include "scripts/uiManager.hpp"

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

class RegularTrain : public uiManager::Screen {
public:
    static constexpr int kGameId = 10001, kMaxNumber = 20;
    static constexpr double kDrop = 150, kRadius = 30, kGround = 31, kTarget = 390;
    static constexpr double kClearDis = 70, kStillDis = 5;

    explicit RegularTrain(const engine::Agent::Ptr& agent) : agent(agent) {}
    void show(const engine::Values& args) override;
    void tryShow() override;

    engine::Agent::Ptr agent, ballAgent;
    JuggleSettings settings{};
    engine::Stage2D::Ptr stage;
    engine::Node::Ptr pitchNode, role, ball;
    std::shared_ptr<gameui::CCB> root;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    TimingBar::Ptr bar;
    std::unique_ptr<engine::physics::World> world;
    engine::physics::BodyPtr ballBody, ground;
    cards::CardPtr card;
    gamesActionEnd::GameEndPtr endPanel;  // once the report's reply has opened it
    std::optional<engine::ListenerId> listener;
    double base = 0, target = 0, distance = 0;
    int score = 0;
    bool touchFlag = false, over = false, shown = false;
    std::weak_ptr<RegularTrain> self;

    void touched();

protected:
    void onHide(const engine::Values& args) override;

private:
    void frame();
    void gameoverAni();
};
using RegularTrainPtr = std::shared_ptr<RegularTrain>;

RegularTrainPtr runRegularTrain(const engine::Agent::Ptr& agent);

}  // namespace velmora::clubGames
