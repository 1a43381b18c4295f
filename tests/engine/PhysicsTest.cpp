/*
 * Runs small physics scenes and compares positions, speeds and contact counts with values worked
 * out by hand. Bodies are reached through shared handles that may outlive both the body and its
 * world. A world advances either by direct calls to step or, once started on an agent, with the
 * engine's frames, and several tests run the same scene both ways to show that they agree. Y
 * points down, so falling increases y.
 */
#include "engine/Physics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/EngineFixture.hpp"

namespace {

namespace ph = engine::physics;
using ph::BodyType;
class PhysicsTest : public testsupport::EngineFixture {};

// The juggling drill's scene: a ball of radius 30 above a 1-pixel ground, y downward.
struct Pitch {
    ph::World world{{0, 600}};
    ph::BodyPtr ball, ground;
    Pitch() {
        const ph::Material leather{10, 0.4, 0}, grass{100, 0.6, 0};
        ball = world.addCircle(BodyType::Dynamic, {480, 100}, 30, leather);
        ground = world.addBox(BodyType::Static, {480, 400}, {960, 1}, grass);
    }
    // Rounds because a product such as 8.0 / 60 * 60 need not come out exactly whole, and cutting
    // it off could lose a step. 3 seconds are 180 steps and 0.2 seconds are 12.
    void run(double seconds) {
        for (int i = 0; i < std::lround(seconds * 60); ++i) world.step(1.0 / 60);
    }
};

TEST_F(PhysicsTest, ABallFallsLikeABodyUnderGravity) {
    ph::World world({0, 600});
    auto ball = world.addCircle(BodyType::Dynamic, {0, 0}, 30);
    for (int i = 0; i < 60; ++i) world.step(1.0 / 60);
    EXPECT_NEAR(ball->velocity().y, 600, 1);  // v = g t
    // The exact fall is 600 / 2 = 300. Sixty steps that add speed before moving sum to 305, which
    // the tolerance of 6 allows.
    EXPECT_NEAR(ball->position().y, 300, 6);  // g t² / 2, within the integrator's step
    EXPECT_NEAR(ball->position().x, 0, 1e-6);
    EXPECT_NEAR(world.gravity().y, 600, 1e-3);
    EXPECT_GT(ball->mass(), 0);
}

TEST_F(PhysicsTest, TheBallComesToRestOnTheGroundAndTheContactIsReportedOnce) {
    Pitch p;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> begun;
    p.world.beginContact.add([&](ph::BodyPtr a, ph::BodyPtr b) { begun.emplace_back(a->id(), b->id()); });
    p.run(3);
    // The ground's centre is at 400 and it is 1 thick, so its top is 399.5; the ball's centre
    // rests one radius above, at 369.5.
    EXPECT_NEAR(p.ball->position().y, 400 - 0.5 - 30, 1.5);
    EXPECT_NEAR(p.ball->velocity().y, 0, 1);
    EXPECT_NEAR(p.ground->position().y, 400, 1e-4);  // static bodies stay
    ASSERT_EQ(begun.size(), 1u);
    // Which body comes first in the pair is left open, so the ids are sorted. The ball was added
    // first and has the lower one.
    EXPECT_EQ(std::min(begun[0].first, begun[0].second), p.ball->id());
    EXPECT_EQ(std::max(begun[0].first, begun[0].second), p.ground->id());
    // A good touch sends it up again, and leaving the ground ends the contact.
    int ended = 0;
    p.world.endContact.add([&](ph::BodyPtr, ph::BodyPtr) { ++ended; });
    p.ball->setVelocity({0, -450});
    p.run(0.2);
    // From 369.5, 0.2 seconds at 450 upward gain 90 and gravity takes back about 12, so the ball
    // is near 291.
    EXPECT_LT(p.ball->position().y, 330);
    EXPECT_EQ(ended, 1);
}

TEST_F(PhysicsTest, OnAnAgentTheWorldStepsWithTheFramesUntilStoppedOrRemoved) {
    Pitch stepped, onAgent;
    auto agent = eng().root()->newAgent();
    onAgent.world.start(agent);
    EXPECT_TRUE(onAgent.world.running());
    frames(45);
    stepped.run(45.0 / 60);
    // Equal to the last digit, because both worlds took the same 45 steps of the same length.
    EXPECT_DOUBLE_EQ(onAgent.ball->position().y, stepped.ball->position().y);
    onAgent.world.stop();
    frames(10);
    EXPECT_DOUBLE_EQ(onAgent.ball->position().y, stepped.ball->position().y);
    onAgent.world.start(agent);
    // Removing the agent has to stop the world as well, since nothing would drive it any more.
    agent->remove();
    EXPECT_FALSE(onAgent.world.running());
    frames(10);
    EXPECT_DOUBLE_EQ(onAgent.ball->position().y, stepped.ball->position().y);
}

TEST_F(PhysicsTest, ALongFrameIsCutToEightSteps) {
    Pitch a, b;
    auto agent = eng().root()->newAgent();
    a.world.start(agent, 1.0 / 60);
    eng().frame(1.0);  // a one-second stall
    // One second is 60 steps of 1 / 60, but the frame may run only 8 of them, so the twin scene is
    // run for exactly 8.
    b.run(8.0 / 60);
    EXPECT_DOUBLE_EQ(a.ball->position().y, b.ball->position().y);
}

TEST_F(PhysicsTest, ContactListenersMayDestroyBodiesAndHandlesOutliveThem) {
    Pitch p;
    auto sensor = p.world.addBox(BodyType::Static, {480, 250}, {960, 10}, {1, 0, 0, true});
    int sensed = 0;
    p.world.beginContact.add([&](ph::BodyPtr a, ph::BodyPtr b) {
        // The listener hears about each contact in the world, the ball on the ground included, and
        // either argument may be the sensor.
        if (a == sensor || b == sensor) {
            ++sensed;
            // Destroyed while the contact is being reported. The listener can still use its
            // handles, and the sensor is never sensed again.
            sensor->destroy();
        }
    });
    p.run(3);
    EXPECT_EQ(sensed, 1);
    EXPECT_FALSE(sensor->alive());
    // Only the ball and the ground are left.
    EXPECT_EQ(p.world.bodies().size(), 2u);
    EXPECT_NEAR(p.ball->position().y, 369.5, 1.5);  // a sensor does not stop the ball
    sensor->setVelocity({1, 1});                    // a dead handle ignores writes and reads as zero
    EXPECT_EQ(sensor->position().x, 0);
    // Destroying it again has no effect.
    sensor->destroy();

    ph::BodyPtr ball;
    {
        ph::World w({0, 10});
        ball = w.addCircle(BodyType::Dynamic, {1, 2}, 1);
        EXPECT_TRUE(ball->alive());
    }
    // The world's end kills its bodies, while the handle stays valid and answers with zeros.
    EXPECT_FALSE(ball->alive());
    EXPECT_EQ(ball->velocity().y, 0);
}

TEST_F(PhysicsTest, BodiesTakeTheirPoseAndBadShapesAreRefused) {
    ph::World world({0, 0});
    auto box = world.addBox(BodyType::Kinematic, {10, 20}, {40, 20}, {}, 0.5);
    EXPECT_NEAR(box->angle(), 0.5, 1e-6);
    EXPECT_NEAR(box->position().x, 10, 1e-4);
    box->setAngularVelocity(1);
    box->setVelocity({30, 0});
    world.step(0.5);
    // 10 + 30 * 0.5 = 25, and the angle goes from 0.5 by 1 * 0.5 to 1.0.
    EXPECT_NEAR(box->position().x, 25, 1e-3);
    EXPECT_NEAR(box->angle(), 1.0, 1e-4);
    box->setPosition({0, 0});
    box->setAngle(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    box->setVelocity({nan, 0});  // ignored
    EXPECT_NEAR(box->velocity().x, 30, 1e-4);
    EXPECT_THROW(world.addCircle(BodyType::Dynamic, {0, 0}, 0), std::invalid_argument);
    EXPECT_THROW(world.addBox(BodyType::Dynamic, {0, 0}, {-1, 5}), std::invalid_argument);
    EXPECT_THROW(world.addCircle(BodyType::Dynamic, {nan, 0}, 3), std::invalid_argument);
    EXPECT_THROW(ph::World({0, 0}, 0), std::invalid_argument);
    // The refused shapes left nothing behind: only the box is in the world.
    EXPECT_EQ(world.bodies().size(), 1u);
}

}  // namespace
