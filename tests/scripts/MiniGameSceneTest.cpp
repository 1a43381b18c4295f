// The mini-games' scene pieces: the scene manager's movements on a fixed
// frame time, the shared ball record, the swinging cursor and the timing bar.

#include <gtest/gtest.h>

#include <cmath>

#include "FrameworkFixture.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/clubGames/TouchBall.hpp"
#include "scripts/ui/clubGames/createCorsor.hpp"
#include "scripts/ui/clubGames/sceneManager.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace {

using velmora::clubGames::ballRecord;
using velmora::clubGames::CreateCorsor;
using velmora::clubGames::SceneManager;
using velmora::clubGames::TouchBall;
// A fixed step makes frame counts exact: 300 units a second is 5 a frame, 360 is 6.
constexpr double kDt = 1.0 / 60.0;

// Gives each test a fresh scene manager with two separate nodes: layer is handed over at creation,
// pitch through createField. The tests rely on the split, finding rings under pitch and goal
// frames under layer.
class MiniGameSceneTest : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        stage = velmora::display_ex::newStage2D();
        pitch = stage->newNode();
        layer = stage->newNode();
        scene = SceneManager::newWithRta(agent, layer);
        scene->createField(pitch);
    }
    engine::Stage2D::Ptr stage;
    engine::Node::Ptr pitch, layer;
    SceneManager::Ptr scene;
};

TEST_F(MiniGameSceneTest, ArrivalWithinTenUnitsEndsAfterOneStepOnTheTarget) {
    struct Case {
        // The step is taken first, then the distance left is compared with 10. From 0 to 14 one
        // step leaves 9, so the role is put on the target in frame 1. To 16 it leaves 11, and a
        // second step is needed. To 100, 18 steps reach 90, and the remaining 10 still counts as
        // arrival.
        double fromX, toX;
        int framesToArrive;  // at 300 units a second and 60 frames a second: 5 units a frame
    } cases[] = {{0, 9, 1}, {0, 14, 1}, {0, 16, 2}, {0, 100, 18}};
    for (const Case& c : cases) {
        auto role = scene->createRole(2, velmora::SpriteAction{std::string("Wait_LL")}).sprite;
        scene->setPosition(role, c.fromX, 0);
        int arrived = 0, frame = 0;
        scene->moveToPos(role, c.toX, 0, [&] { ++arrived; });
        while (!arrived && frame < 100) frames(1, kDt), ++frame;
        EXPECT_EQ(frame, c.framesToArrive) << c.toX;
        EXPECT_EQ(role->position().x, c.toX);
        EXPECT_EQ(role->z(), 0);
        frames(5, kDt);
        EXPECT_EQ(arrived, 1) << "the callback runs once";
        EXPECT_FALSE(scene->roleMoving(role));
    }
}

TEST_F(MiniGameSceneTest, FlightsFromTheBallRecord) {
    auto ball = scene->createBall();
    // Without a lift from the ground a flight ends on its first frame and the ball stays.
    scene->setBallPosition(ball, 10, 20, 0);
    int ended = 0;
    // The last number is the lift. With 0 the flight ends before the sideways speed of 100 has
    // moved the record, so x is still 10.
    scene->moveParabola(ball, 100, 0, 0, [&] { ++ended; });
    frames(1, kDt);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ballRecord().x, 10);
    EXPECT_FALSE(scene->moving);

    // From the ground with vh 1000: apex about 800, landing about 3.2 s later, no bounce.
    scene->setBallPosition(ball, 0, 0, 0);
    ended = 0;
    double apex = 0, t = 0;
    scene->moveParabola(ball, 100, 0, 1000, [&] { ++ended; });
    while (!ended && t < 10) {
        frames(1, kDt);
        t += kDt;
        // Heights are negative in the air and 0 on the ground, so the highest point is the
        // minimum.
        apex = std::min(apex, ballRecord().h);
    }
    EXPECT_EQ(ended, 1);
    // Both figures fit a constant pull of 625: 1000² / (2 · 625) = 800 for the apex and 2 · 1000 /
    // 625 = 3.2 s for the landing. The tolerances leave room for stepping by whole frames.
    EXPECT_NEAR(-apex, 800, 10);
    EXPECT_NEAR(t, 3.2, 0.05);
    EXPECT_EQ(ballRecord().h, 0);
    EXPECT_GT(ballRecord().x, 0);
    frames(30, kDt);
    EXPECT_EQ(ended, 1) << "no bounce flies on";
    // A flown ball keeps the scale of its last frame in the air (about 1), not 0.6.
    EXPECT_NEAR(ball->scaleX(), 1, 0.02);

    // ballMove and setPosition move the sprite, not the record the flight starts from.
    scene->setBallPosition(ball, 50, 0, 0);
    scene->setPosition(ball, 400, 0);
    scene->ballMove(ball, 600, 0);
    frames(20, kDt);
    // With no speed along the ground, x shows where the flight began. The sprite jumps back from
    // beyond 400 to the record's 50, so code that moves the sprite alone must set the record
    // before a flight.
    scene->moveParabola(ball, 0, 0, 300);
    frames(1, kDt);
    EXPECT_NEAR(ball->position().x, 50, 1e-9);
    EXPECT_LT(ballRecord().h, 0);
    scene->ballStopMoveParabola();
    EXPECT_FALSE(scene->moving);
}

TEST_F(MiniGameSceneTest, BallHeightDrawsAboveTheGroundAndScales) {
    auto ball = scene->createBall();
    EXPECT_EQ(ball->scaleX(), SceneManager::kBallScale);
    scene->setBallPosition(ball, 5, 30, -100);
    // The height is added to y for drawing, 30 - 100 = -70, while the depth keeps the ground value
    // 30. A ball in the air is therefore still sorted by the spot below it.
    EXPECT_EQ(ball->position().y, -70);
    EXPECT_DOUBLE_EQ(ball->scaleX(), 1.2);
    EXPECT_EQ(ball->z(), 30);
    // A positive height means below the ground. The depth falls to 0, and the scale keeps the 1.2
    // from the call before.
    scene->setBallPosition(ball, 5, 30, 6);
    EXPECT_EQ(ball->z(), 0);
    EXPECT_DOUBLE_EQ(ball->scaleX(), 1.2) << "at or under the ground the scale stands";
}

TEST_F(MiniGameSceneTest, EachSceneManagerAndAnEngineResetPutTheBallRecordBack) {
    auto ball = scene->createBall();
    scene->setBallPosition(ball, 7, 8, -9);
    // Creating a manager has a side effect on those already there: the record the first scene
    // reads is cleared too.
    auto second = SceneManager::newWithRta(agent, layer);
    EXPECT_EQ(second->getBallPosition().x, 0);
    EXPECT_EQ(scene->getBallPosition().h, 0) << "one record for all scenes";
    // Filled again so that the engine reset has something to clear.
    scene->setBallPosition(ball, 7, 8, -9);
    engine::resetAll();
    EXPECT_EQ(ballRecord().x, 0);
    EXPECT_EQ(ballRecord().h, 0);
}

TEST_F(MiniGameSceneTest, TwoRingsKeepOnlyTheLaterFollowInTheSlot) {
    auto a = scene->createRole(1, velmora::SpriteAction{std::string("Wait")});
    auto first = scene->circleMoving;
    auto b = scene->createRole(1, velmora::SpriteAction{std::string("Wait")});
    ASSERT_TRUE(a.ring && b.ring);
    // circleMoving holds one follow. The second ring overwrites the first, whose follow can then
    // no longer be reached through stopCircleMoving.
    EXPECT_NE(scene->circleMoving, first);
    EXPECT_EQ(a.ring->parent(), pitch) << "rings lie on the pitch layer";
    scene->setPosition(a.sprite, 100, 40);
    scene->setPosition(b.sprite, -100, 10);
    frames(1, kDt);
    // The earlier follow runs on, unstopped.
    EXPECT_EQ(a.ring->position().x, 100);
    // A ring lies 2 above its role's y: 40 gives 38 and 10 gives 8.
    EXPECT_EQ(a.ring->position().y, 38);
    EXPECT_EQ(b.ring->position().y, 8);
    scene->stopCircleMoving();
    scene->setPosition(b.sprite, -300, 10);
    frames(1, kDt);
    // Only the follow in the slot was stopped, so ring b stays at -100 although its role has gone
    // to -300.
    EXPECT_EQ(b.ring->position().x, -100);
    EXPECT_FALSE(scene->createRole(2, velmora::SpriteAction{std::string("Wait")}).ring);
}

TEST_F(MiniGameSceneTest, CarryingKeepsTheBallAheadOnTheGround) {
    auto role = scene->createRole(1, velmora::SpriteAction{std::string("Run_LL")}).sprite;
    auto ball = scene->createBall();
    scene->setPosition(role, 0, 0);
    int arrived = 0;
    scene->moveToPosWithBall(role, ball, 300, 0, [&] { ++arrived; });
    frames(10, kDt);
    // The ball is placed 30 ahead of the role in the record itself, not just on the sprite, so a
    // flight started from here would begin at the ball.
    EXPECT_NEAR(ballRecord().x, role->position().x + 30, 1e-9);
    EXPECT_EQ(ballRecord().h, 0);
    frames(60, kDt);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(role->position().x, 300);
    // Removing the scene's agent stops every movement without callbacks.
    scene->moveToPos(role, 0, 0, [&] { ++arrived; });
    agent->remove();
    // At 5 units a frame the way back would take about 60 frames, so 120 would show a movement
    // that had survived the removal.
    frames(120, kDt);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(role->position().x, 300);
}

TEST_F(MiniGameSceneTest, GoalFramesStandAtTheirDepths) {
    std::vector<std::pair<double, double>> at;
    for (const auto& c : layer->children()) at.push_back({c->position().x, c->z()});
    // No role or ball is created in this test, so the layer holds only what the set-up put there
    // and the indices below can be fixed.
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[0], (std::pair<double, double>{-975, -30}));
    EXPECT_EQ(at[3], (std::pair<double, double>{1050, 45}));
    EXPECT_EQ(layer->children()[2]->scaleX(), -1);
}

class MiniGameWidgetTest : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        // Loaded fonts can outlast a single test, so loading is skipped when they are already
        // there.
        if (!velmora::sysfonts::loaded()) velmora::sysfonts::load();
    }
};

TEST_F(MiniGameWidgetTest, CursorSweepsAndTurnsAtTheStartSpeed) {
    auto c = CreateCorsor::newWithRta(agent);
    c->setCursorX(0);
    c->startRotate();
    frames(30, kDt);  // 0.5 s at 360 a second
    // 30 frames of 6 units each make 180.
    EXPECT_NEAR(c->cursorX(), 180, 1e-6);
    // Despite its name, the flag is true while the cursor moves right and false once it has turned
    // back.
    EXPECT_TRUE(c->bIsReturn);
    // Five more steps would lead to 210. The cursor is held at 208 instead of being reflected, so
    // the next frame gives exactly 202.
    frames(5, kDt);  // reaching 208: held at the edge and turned
    EXPECT_EQ(c->cursorX(), 208);
    EXPECT_FALSE(c->bIsReturn);
    frames(1, kDt);
    EXPECT_NEAR(c->cursorX(), 208 - 6, 1e-6);
    // The ball picture turns 720 degrees a second while the cursor moves right.
    EXPECT_GT(std::abs(c->layout.node("bg_games_1_cursor_ball")->rotation()), 0);
    // 200 frames cover up to 1200 units, more than two crossings of the 416 between the edges, so
    // the left edge is met as well.
    frames(200, kDt);
    EXPECT_GE(c->cursorX(), -208);
    c->stopRotate();
    double x = c->cursorX();
    frames(10, kDt);
    EXPECT_EQ(c->cursorX(), x);
    c->setMovingSpeed();
    c->setMovingSpeed();
    // Each call multiplies the current speed, so the raises compound: 120, 132, 145.2.
    EXPECT_NEAR(c->speed, 120 * 1.1 * 1.1, 1e-9);
}

TEST_F(MiniGameWidgetTest, CursorButtonStopsTheSwingAndHandsOverTheX) {
    auto c = CreateCorsor::newWithRta(agent);
    std::vector<double> got;
    c->createOneButtom([&](double x) { got.push_back(x); });
    c->startRotate();
    frames(10, kDt);
    tap(c->layout.node("bt_games_1_football"));
    ASSERT_EQ(got.size(), 1u);
    // The touch itself ends the swing here, unlike the timing bar's button, which leaves its
    // marker running.
    EXPECT_FALSE(c->rotate);
    EXPECT_TRUE(c->button().ringRunning());
    frames(30, kDt);  // gone in about 0.35 s
    EXPECT_FALSE(c->button().ringRunning());
    EXPECT_EQ(c->layout.node("bt_games_1_football_s")->alpha(), 0);
    // The node stays in the layout after the removal and can still be tapped; only the callback is
    // gone, so got keeps its one entry.
    c->removeOneButtom();
    tap(c->layout.node("bt_games_1_football"));
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(MiniGameWidgetTest, MarkerRunRepeatsItsEndCallbackUntilStopped) {
    auto holder = velmora::component::buildOnOwnStage(agent, velmora::clubGames::kCorsorLayout, {});
    auto bar = TouchBall::newWith(agent, holder.root, 400);
    bar->layout.setPos(200, 300);
    EXPECT_EQ(bar->getBallPos().x, 0) << "the layout starts the marker at 0";
    int ends = 0;
    bar->startRateX([&] { ++ends; });
    // The marker covers 400 units in 60 frames. Reaching the end does not call back yet; the frame
    // after it does.
    frames(60, kDt);
    EXPECT_EQ(ends, 0);
    frames(1, kDt);
    EXPECT_EQ(ends, 1);
    frames(3, kDt);
    EXPECT_EQ(ends, 4) << "every frame until stopped";
    // The end callback repeats on each frame, so whoever starts the run has to stop it, or guard
    // against being called again.
    bar->stopRate();
    frames(3, kDt);
    EXPECT_EQ(ends, 4);
    bar->setBallMiss();
    frames(15, kDt);
    EXPECT_NEAR(bar->layout.node("frame_touchball_top")->alpha(), 0.5, 0.02);
    // Undoes the miss fade, puts the marker back to 0 and sets it running again: 30 frames later
    // it stands at 200 with no new startRateX.
    bar->reSetRate();
    EXPECT_EQ(bar->getBallPos().x, 0);
    EXPECT_EQ(bar->layout.node("frame_touchball_top")->alpha(), 1);
    frames(30, kDt);
    EXPECT_NEAR(bar->getBallPos().x, 200, 1e-6);
    double read = -1;
    bar->createOneButtom([&](double x) { read = x; });
    tap(bar->layout.node("bt_touchball_football"));
    // One frame moves the marker 400 / 60, about 6.7 units, so 7 allows for a single frame passing
    // during the tap.
    EXPECT_NEAR(read, 200, 7);
    EXPECT_TRUE(bar->rateX) << "a touch does not stop the run";
    EXPECT_GT(bar->getBallPos().x, read);
}

}  // namespace
