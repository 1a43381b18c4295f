#include <gtest/gtest.h>

#include <cmath>

#include "kilnplugins/kiln_error.hpp"
#include "match/MatchFixture.hpp"
#include "scripts/core/Referee.hpp"

namespace {

using namespace matchtest;
using m::Ball;
using m::Point;
using m::Role;

class RoleTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        buildTeams();
    }
    // One footballer alone on an empty stretch of pitch.
    Role& loner() {
        Role& r = home("CM");
        r.setPosition(-300, 200);
        return r;
    }
};

TEST_F(RoleTest, AChaseOrderedWithinTakeDistanceTakesTheBallWithoutAMovementStep) {
    Role& r = loner();
    ball().setPosition(-297, 202);  // 3.6 away
    r.changeState(Role::ChaseBall);
    // He has the ball before any step, from where he stands.
    EXPECT_EQ(r.State, Role::Dribbling);
    EXPECT_EQ(ball().getMaster(), &r);
    EXPECT_EQ(r.getPosition(), (Point{-300, 200}));
}

TEST_F(RoleTest, AChaserRunsAtTheBallAndAheadOfAFastOneAndTakesItWithinReach) {
    Role& r = loner();
    ball().setPosition(-200, 200);
    r.changeState(Role::ChaseBall);
    EXPECT_TRUE(r.moving());
    steps(1);
    EXPECT_POINT(r.getPosition(), -300 + 400 * 0.016, 200);
    EXPECT_POINT(r.getDirection(), 1, 0);
    for (int i = 0; i < 20 && r.State != Role::Dribbling; ++i) steps(1);
    EXPECT_EQ(r.State, Role::Dribbling);
    EXPECT_LE(std::hypot(r.posX + 200, r.posY - 200), 4);

    // A ball rolling faster than 100 draws him 4 ahead of it along its way.
    r.setPosition(0, -600);
    ball().changeState(Ball::Free);
    ball().setPosition(0, -400);
    ball().moveForward(800, 1, 0, 0.0);
    r.changeState(Role::ChaseBall);
    steps(1);  // the ball moves first, then he aims 4 ahead of where it is now
    Point b = ball().getPosition();
    Point aim{b.x + 4, b.y};
    double len = std::hypot(aim.x, aim.y + 600);
    EXPECT_POINT(r.getDirection(), aim.x / len, (aim.y + 600) / len);
}

TEST_F(RoleTest, InStateTwoHeStandsWhileTheBallIsInTheAirAndGoesWhenItLands) {
    Role& r = loner();
    ball().setPosition(-1000, 0);
    ball().parabolaToPos(0, 0);
    r.changeState(Role::ChaseBall);
    int inAir = 0;
    for (; ball().getState() == Ball::InAir; ++inAir) {
        ASSERT_EQ(r.getPosition(), (Point{-300, 200}));
        steps(1);
    }
    EXPECT_GT(inAir, 50);
    steps(1);  // landed: he is after it
    EXPECT_NE(r.getPosition(), (Point{-300, 200}));
    // A ball that someone controls ends the chase.
    ball().changeState(Ball::Controlled, &away("CF"));
    steps(1);
    EXPECT_EQ(r.State, Role::MoveForward);
}

TEST_F(RoleTest, ATargetWithinOneStepPutsHimExactlyOnItAndFartherOnesAStepCloser) {
    Role& r = loner();
    r.goTo({-300, 206.3}, 0.016);  // 6.3 away, a step is 6.4
    EXPECT_EQ(r.getPosition(), (Point{-300, 206.3}));
    r.goTo({-300, 216.3}, 0.016);  // 10 away
    EXPECT_POINT(r.getPosition(), -300, 212.7);
    r.goTo({-300, 212.7}, 0.016);  // already there: he stays and keeps his facing
    EXPECT_POINT(r.getDirection(), 0, 1);
}

TEST_F(RoleTest, AHighBallReceiverAndARivalStandBeyondTheLandingPointByTheirDistances) {
    ball().setPosition(-800, 0);
    ball().parabolaToPos(-200, 0);  // flying along +x
    Role& receiver = home("CM");
    Role& rival = away("CM");
    receiver.setPosition(-150, 20);
    rival.setPosition(-190, -30);
    receiver.changeState(Role::ReceiveHigh, {.point = Point{-200, 0}, .distance = 10.0});
    rival.changeState(Role::ReceiveHigh, {.point = Point{-200, 0}});
    steps(30);
    ASSERT_EQ(ball().getState(), Ball::InAir);
    EXPECT_POINT(receiver.getPosition(), -190, 0);
    EXPECT_POINT(rival.getPosition(), -170, 0);
    EXPECT_POINT(receiver.getDirection(), -1, 0);  // facing back along the flight
    while (ball().getState() == Ball::InAir) steps(1);
    // The step the ball lands on sends both after it.
    EXPECT_EQ(receiver.State, Role::ChaseBall);
    EXPECT_EQ(rival.State, Role::ChaseBall);
}

TEST_F(RoleTest, TheActiveSkillEnergyFollowsTheSkillOfTheInput) {
    // Input skill -1: no skill, energy operations off; an absent skill keeps them.
    Role& none = home("CF");    // the fixture's CF has skill -1
    Role& absent = away("RM");  // the fixture's sixth opponent has no skill field
    Role& skilled = home("LW");
    EXPECT_EQ(none.skill, std::nullopt);
    EXPECT_EQ(absent.skill, std::nullopt);
    EXPECT_EQ(skilled.skill, 1);
    for (Role* r : {&none, &absent, &skilled}) r->addEnergy(200);
    EXPECT_EQ(none.energy, 0);
    EXPECT_EQ(absent.energy, 150);
    EXPECT_EQ(skilled.energy, 150);  // gains stop at the cap
    EXPECT_TRUE(absent.checkEnergy());
    steps(10);  // the per-step growth passes the cap, for everyone
    EXPECT_NEAR(none.energy, 0.2, 1e-9);
    EXPECT_NEAR(skilled.energy, 150.2, 1e-9);
    skilled.addEnergy(20);
    EXPECT_EQ(skilled.energy, 150);
    none.energy = 160;
    EXPECT_FALSE(none.checkEnergy());
    none.costEnergy();
    EXPECT_EQ(none.energy, 160);
    skilled.costEnergy();
    EXPECT_EQ(skilled.energy, 0);
    EXPECT_FALSE(skilled.checkEnergy());
}

TEST_F(RoleTest, ResetStateLeavesDribblingAloneAndOtherwiseFollowsTheTeam) {
    Role& r = loner();
    r.changeState(Role::Dribbling);
    r.resetState();
    EXPECT_EQ(r.State, Role::Dribbling);
    r.changeState(Role::Wait);
    r.resetState();
    EXPECT_EQ(r.State, Role::MoveForward);
    homeTeam->changeState(m::Team::Defending);
    r.resetState();
    EXPECT_EQ(r.State, Role::Defense);
}

TEST_F(RoleTest, AFallLastsItsActionThenPlayGoesOn) {
    Role& r = loner();
    r.changeState(Role::Trip);
    EXPECT_FALSE(r.moving());
    advance(0.75);
    EXPECT_EQ(r.State, Role::Trip);
    advance(0.1);
    EXPECT_EQ(r.State, Role::MoveForward);
}

TEST_F(RoleTest, ACheeringFootballerRunsNearThePlaceAndCallsBackOnArrival) {
    Role& r = loner();
    int arrived = 0;
    r.changeState(Role::Cheer, {.point = Point{-200, 300}, .callback = [&] { ++arrived; }});
    steps(60);
    EXPECT_EQ(arrived, 1);
    EXPECT_LE(std::abs(r.posX + 200), 100);
    EXPECT_LE(std::abs(r.posY - 300), 100);
    EXPECT_FALSE(r.moving());
    EXPECT_EQ(r.State, Role::Cheer);
}

TEST_F(RoleTest, AStateTheTableDoesNotKnowRaisesWithItsNumber) {
    Role& r = loner();
    r.changeState(Role::Wait);
    for (int state : {0, 16, -1, 99}) {
        try {
            r.changeState(state);
            ADD_FAILURE() << state;
        } catch (const velmora::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), "error state:" + std::to_string(state));
        }
        EXPECT_EQ(r.State, Role::Wait);
    }
    EXPECT_EQ(r.getStateName(), "wait");
    EXPECT_THROW(r.startMove({}), velmora::ScriptError);
}

TEST_F(RoleTest, EveryStateOfTheTableEntersAndStopsTheLastMovement) {
    for (auto [state, name] : Role::stateFilter()) {
        Role& r = loner();
        ball().setPosition(500, -500);
        r.changeState(Role::MoveForward);
        ASSERT_TRUE(r.moving());
        m::StateArgs args;
        if (state == Role::ReceiveHigh) args.point = Point{0, 0};
        r.changeState(state, args);
        EXPECT_EQ(r.getStateName(), name);
        // Only the states that run somewhere keep a movement (dribbling the loose ball he takes,
        // marking); without a rival or a pass target the others stand; waiting to kick off keeps the old one.
        bool moves = state == Role::ChaseBall || state == Role::Dribbling || state == Role::MoveForward ||
                     state == Role::ReceiveHigh || state == Role::Cheer || state == Role::Defense ||
                     state == Role::Kickoff;
        EXPECT_EQ(r.moving(), moves) << name;
    }
}

TEST_F(RoleTest, TheRefereeRunsAtHisOwnSpeedFromHisPlaceAfterTheFootballers) {
    auto ref = m::createRole(*scene, {.index = "Referee", .isReferee = true});
    EXPECT_NE(dynamic_cast<m::Referee*>(ref.get()), nullptr);
    EXPECT_EQ(ref->getPosition(), (Point{0, -200}));
    EXPECT_NEAR(ref->getDirection().x, std::sqrt(0.5), 1e-12);
    EXPECT_EQ(ref->movespeed, 250);
    EXPECT_EQ(ref->positionRule(), nullptr);
    // His place in the step order comes after every footballer's.
    std::vector<std::string> trace;
    ref->startMove([&](double, double) { trace.push_back("referee"); });
    Role& r = loner();
    r.startMove([&](double, double) { trace.push_back("footballer"); });
    steps(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"footballer", "referee"}));
}

}  // namespace
