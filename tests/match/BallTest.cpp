#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "kilnplugins/kiln_error.hpp"
#include "match/MatchFixture.hpp"

namespace {

using namespace matchtest;
using m::Ball;
using m::Point;

class BallTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        ball().evMoving.add([this](Ball&, double x, double y, double z, double) { track.push_back({x, y, z}); });
    }
    // Steps until the ball stops, at most n.
    int untilStopped(int n = 2000) {
        int i = 0;
        while (ball().moving() && i < n) {
            steps(1);
            ++i;
        }
        return i;
    }
    struct Spot {
        double x, y, z;
    };
    std::vector<Spot> track;
};

TEST_F(BallTest, EachGoalScoresAtItsOwnBoxEdgeWhateverTheHeight) {
    // Left goal: scored as soon as a step starts with x < -1488, 12 before the line.
    ball().setPosition(-1400, 0, -30);  // high, and kept high: no upward speed
    ball().moveForward(300, -1, 0, 0.0);
    untilStopped();
    ASSERT_EQ(match.goals, std::vector<int>{2});
    EXPECT_LT(track.back().x, -1488);
    EXPECT_GT(track.back().x, -1500);
    EXPECT_GE(track[track.size() - 2].x, -1488);
    EXPECT_LT(track.back().z, -20);  // the goal test ignores the height
    EXPECT_EQ(ball().getState(), Ball::Dead);
    EXPECT_EQ(match.clears, 1);
    EXPECT_TRUE(match.outs.empty());

    // Right goal: only once x > 1500, and the ball is put on the ground.
    track.clear();
    ball().setPosition(1400, 50, -30);
    ball().moveForward(300, 1, 0, 0.0);
    untilStopped();
    ASSERT_EQ(match.goals, (std::vector<int>{2, 1}));
    EXPECT_GT(track[track.size() - 2].x, 1500);
    EXPECT_LE(track[track.size() - 3].x, 1500);
    EXPECT_EQ(track.back().z, 0);
    EXPECT_EQ(ball().getSpeed(), 0);
    EXPECT_FALSE(ball().getDirection());
    EXPECT_TRUE(match.outs.empty());  // after the goal the movement reports nothing more
}

TEST_F(BallTest, AShotFromASharpAngleScoresWhenItsWayCrossesTheLineBetweenThePosts) {
    struct Case {
        Point from, aim;
        int side;  // the goal's report, 0 for none
    } cases[] = {
        // As a whole match's strike (seed 50, debugRole off): one step ends just short of the line,
        // the next beside the post, and no point of a step lies in the goal.
        {{1010, 420}, {1500, -92}, 1},
        {{1010, -420}, {1500, 92}, 1},
        {{1100, 700}, {1500, -104}, 1},
        {{1150, -780}, {1500, 104}, 1},
        {{-1100, -700}, {-1500, 104}, 2},
        {{-1150, 780}, {-1500, -104}, 2},
        // Wide of the far post, and from straight in front: as before.
        {{1010, 420}, {1500, -200}, 0},
        {{1200, 0}, {1500, 60}, 1},
    };
    for (const Case& c : cases) {
        match.goals.clear();
        match.outs.clear();
        ball().setPosition(c.from.x, c.from.y);
        ball().shootToPos(1500, c.aim.x, c.aim.y);
        untilStopped();
        std::ostringstream at;
        at << "from (" << c.from.x << ", " << c.from.y << ") at (" << c.aim.x << ", " << c.aim.y << ")";
        if (c.side == 0) {
            EXPECT_TRUE(match.goals.empty()) << at.str();
            EXPECT_EQ(match.outs.size(), 1u) << at.str();
            continue;
        }
        ASSERT_EQ(match.goals, std::vector<int>{c.side}) << at.str();
        EXPECT_TRUE(match.outs.empty()) << at.str();
        // It rests where its way was last in the goal.
        const m::Box goal = scene->tables->map_area.box(c.side == 1 ? 102 : 101);
        EXPECT_TRUE(goal.left <= ball().posX() && ball().posX() <= goal.right && goal.top <= ball().posY() &&
                    ball().posY() <= goal.bottom)
            << at.str() << ": (" << ball().posX() << ", " << ball().posY() << ")";
    }
}

TEST_F(BallTest, ABallExactlyOnALineIsOutsideAndIsReportedOnce) {
    for (auto [x, y] : {std::pair{1500.0, 300.0}, {-1500.0, 300.0}, {0.0, 971.0}, {200.0, -971.0}}) {
        match.outs.clear();
        ball().changeState(Ball::Free);
        ball().setPosition(x, y);
        ball().moveToPos(600, 0, 0);  // back toward the centre
        int n = untilStopped();
        ASSERT_EQ(match.outs.size(), 1u) << x << ", " << y;
        EXPECT_EQ(match.outs[0], (Point{x, y}));
        EXPECT_EQ(n, 2);  // found outside at the first step, stopped and reported at the next
        EXPECT_EQ(ball().getState(), Ball::Dead);
        EXPECT_EQ(ball().getSpeed(), 0);
    }
    EXPECT_TRUE(match.goals.empty());
}

TEST_F(BallTest, AHighBallOverAGoalLineIsOutOfPlayNeverAGoal) {
    ball().setPosition(1000, 0);
    ball().parabolaToPos(1700, 0);
    untilStopped();
    EXPECT_TRUE(match.goals.empty());
    ASSERT_EQ(match.outs.size(), 1u);
    EXPECT_GE(match.outs[0].x, 1500);
    EXPECT_EQ(match.outs[0].y, 0);
    EXPECT_EQ(ball().getState(), Ball::InAir);  // out of play by the air: the state is left to the match
    EXPECT_EQ(match.clears, 0);
}

TEST_F(BallTest, TheCatchStateStopsAShotAtItsNextStepWithoutAReport) {
    ball().setPosition(500, 0);
    ball().shootToPos(1500, 1500, 0);
    EXPECT_EQ(ball().getState(), Ball::Dead);
    EXPECT_TRUE(ball().tailRunning());
    steps(3);
    Point before = ball().getPosition();
    ball().changeState(Ball::Caught);
    steps(1);
    EXPECT_FALSE(ball().moving());
    EXPECT_EQ(ball().getPosition(), before);
    EXPECT_EQ(ball().getSpeed(), 0);
    steps(100);
    EXPECT_TRUE(match.goals.empty());
    EXPECT_TRUE(match.outs.empty());
}

TEST_F(BallTest, TheGoalkeepersCatchOutlastsTheLongestShotsFlight) {
    // A shot is taken within 800 of the goal; the longest flight runs to the
    // far side of the goal from a wide spot.
    ball().setPosition(1000, 600);
    ball().shootToPos(1500, 1500, -200);
    int n = untilStopped();
    EXPECT_EQ(match.outs.size() + match.goals.size(), 1u);
    EXPECT_LT(n * 0.016, scene->tables->actions.seconds("Catching"));
}

TEST_F(BallTest, TheLastControllerStaysAfterTheBallGoesFreeAndIsNoneBeforeTheFirstControl) {
    buildTeams();
    EXPECT_EQ(ball().getPreMaster(), nullptr);
    ball().changeState(Ball::Controlled, &home("CF"));
    EXPECT_EQ(ball().getMaster(), &home("CF"));
    ball().changeState(Ball::Free);
    EXPECT_EQ(ball().getMaster(), nullptr);
    EXPECT_EQ(ball().getPreMaster(), &home("CF"));
    ball().changeState(Ball::Dead);
    ball().changeState(Ball::Controlled, &away("LB"));
    EXPECT_EQ(ball().getPreMaster(), &away("LB"));
}

TEST_F(BallTest, AGroundPassRollsAsFarAsItsDecelerationGivesAndStops) {
    for (double speed : {500.0, 300.0}) {
        ball().setPosition(-1200, 100);
        ball().moveToPos(speed, 1200, 100);  // the target gives only the direction
        EXPECT_EQ(ball().getState(), Ball::Free);
        int n = untilStopped();
        EXPECT_NEAR(n, speed / 2, 2) << speed;
        double rolled = ball().posX() + 1200;
        EXPECT_NEAR(rolled, speed * speed / 250, speed * speed / 250 * 0.01) << speed;
        EXPECT_EQ(ball().posY(), 100);
        EXPECT_EQ(ball().getSpeed(), 0);
        // A ground pass with the default upward speed rises about a tenth of its speed's worth.
        double peak = 0;
        for (const auto& s : track) peak = std::max(peak, -s.z);
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, 11);
        track.clear();
    }
}

TEST_F(BallTest, AHighPassLandsOnItsTargetPeaksAndSettlesWhereItsMotionRuleSays) {
    ball().setPosition(-700, 0);
    std::vector<int> states;
    Point firstLanding{};
    ball().evChangeState.add([&](int s) {
        if (s == Ball::Bouncing && std::count(states.begin(), states.end(), Ball::Bouncing) == 0)
            firstLanding = ball().getPosition();
        states.push_back(s);
    });
    ball().parabolaToPos(300, 0);
    EXPECT_EQ(ball().getState(), Ball::InAir);
    untilStopped();
    double step = std::sqrt(15.0 * 1000) * 5 * 0.016;  // one step of the flight
    EXPECT_LE(std::abs(firstLanding.x - 300), step);
    double peak = 0;
    for (const auto& s : track) peak = std::max(peak, -s.z);
    EXPECT_NEAR(peak, 1000.0 / 8, 5);
    EXPECT_NEAR(ball().posX() + 700, 1518, 10);
    EXPECT_EQ(ball().getState(), Ball::Free);
    EXPECT_EQ(states.front(), Ball::InAir);
    EXPECT_EQ(states[1], Ball::Bouncing);
    EXPECT_EQ(states.back(), Ball::Free);
    EXPECT_EQ(ball().getSpeed(), 0);
    EXPECT_TRUE(match.outs.empty());
}

TEST_F(BallTest, TheTrailSwitchFollowsTheState) {
    struct Case {
        int state;
        bool before, after;
    };
    for (Case c :
         {Case{Ball::InAir, false, true}, Case{Ball::Free, true, false}, Case{Ball::Bouncing, false, true},
          Case{Ball::Dead, true, true}, Case{Ball::Caught, false, false}, Case{Ball::Controlled, true, false}}) {
        ball().changeState(c.before ? Ball::InAir : Ball::Free);
        ball().changeState(c.state);
        EXPECT_EQ(ball().trailing(), c.after) << c.state;
    }
}

TEST_F(BallTest, HommingBringsItBackFreeAndShownAndAMoveNeedsAStepFunction) {
    ball().setPosition(700, -300, -20);
    ball().hide();
    ball().moveToPos(800, 1500, 0);
    ball().homming();
    EXPECT_EQ(ball().getPosition(), (Point{0, 0}));
    EXPECT_EQ(ball().posZ(), 0);
    EXPECT_EQ(ball().getState(), Ball::Free);
    EXPECT_TRUE(ball().visible());
    EXPECT_FALSE(ball().moving());
    try {
        ball().startMove({});
        FAIL() << "a movement without a step function";
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "role:startMove需要给定move方法");
    }
}

TEST_F(BallTest, TheScreenPointAddsTheHeightToTheProjection) {
    ball().setPosition(1250, 400, -40);
    EXPECT_NEAR(ball().getScreenPosition().x, 972.80, 0.01);
    EXPECT_NEAR(ball().getScreenPosition().y, 157.64 - 40, 0.01);
    double scale = 0;
    ball().evMoving.add([&](Ball&, double, double, double, double s) { scale = s; });
    ball().setPosition(0, 0, -100);
    EXPECT_DOUBLE_EQ(scale, 0.6 * 1.5);
    ball().setPosition(0, 0);
    EXPECT_DOUBLE_EQ(scale, 0.6);
}

}  // namespace
