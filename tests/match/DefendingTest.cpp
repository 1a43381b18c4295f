#include <gtest/gtest.h>

#include <cmath>

#include "match/MatchFixture.hpp"
#include "scripts/core/Keeper.hpp"
#include "scripts/core/Referee.hpp"

namespace {

using namespace matchtest;
using m::Ball;
using m::Point;
using m::Role;

class DefendingTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        buildTeams();
        int i = 0;
        for (auto& r : homeTeam->players()) r->setPosition(-1490, -900 + 150 * i++);
        i = 0;
        for (auto& r : awayTeam->players()) r->setPosition(1490, -900 + 150 * i++);
    }
    m::Keeper& keeper(m::Team& t) { return static_cast<m::Keeper&>(*t.getKeeper()); }
    // An away dribbler with the ball at (x, y), running toward -x, and a home marker on him.
    Role& dribbler(double x, double y) {
        Role& d = away("CM");
        d.setPosition(x, y);
        ball().changeState(Ball::Free);
        ball().setPosition(x, y);
        d.changeState(Role::Dribbling);
        d.stopMove();  // he stands with the ball, facing -x
        d.setDirection(-1, 0);
        return d;
    }
};

TEST_F(DefendingTest, AMarkerStealsFromCloseWhenHeCannotTackleAndTriesTheTackleFirstWhenHeCan) {
    Role& d = dribbler(-400, 0);
    Role& marker = home("CM");
    // Within his defence zones: the centre of his own half.
    marker.setPosition(-429, 0);
    marker.canTackle = false;
    marker.changeDefenseTarget(&d);
    marker.changeState(Role::Defense);
    steps(1);
    EXPECT_EQ(marker.State, Role::Steal);
    EXPECT_EQ(d.State, Role::Trip);
    EXPECT_FALSE(marker.canSteal);
    steps(40);  // past "PreBreak": the steal always succeeds
    EXPECT_EQ(homeTeam->records.steal, 1);
    EXPECT_EQ(ball().getMaster(), &marker);
    EXPECT_EQ(marker.State, Role::Dribbling);
    // No new steal until 1 s after its action ended.
    steps(25);
    EXPECT_FALSE(marker.canSteal);
    steps(40);
    EXPECT_TRUE(marker.canSteal);

    newMatch();
    SetUp();
    Role& d2 = dribbler(-400, 0);
    Role& m2 = home("CM");
    m2.setPosition(-470, 0);  // the predicted point (-450, 0) is 20 away: the tackle is tried
    m2.changeDefenseTarget(&d2);
    m2.changeState(Role::Defense);
    steps(1);
    EXPECT_TRUE(m2.State == Role::Tackling || m2.State == Role::Intercept);
    EXPECT_FALSE(m2.canTackle);
}

TEST_F(DefendingTest, AFailedTackleRollGoesBackToMarkingNextStepAndBlocksTacklesForTwoSeconds) {
    Role& d = dribbler(-400, 0);
    Role& marker = home("CM");
    marker.setPosition(-470, 0);
    marker.attributes.awa = -1000000;  // a tackle chance below 0: the roll always fails
    marker.changeState(Role::Intercept, m::StateArgs{.footballer = &d});
    EXPECT_FALSE(marker.canTackle);
    EXPECT_EQ(marker.State, Role::Intercept);
    steps(1);
    EXPECT_EQ(marker.State, Role::Defense);
    d.changeState(Role::Wait);  // no longer dribbling: no new decision
    steps(120);                 // 1.92 s
    EXPECT_FALSE(marker.canTackle);
    steps(6);
    EXPECT_TRUE(marker.canTackle);
}

TEST_F(DefendingTest, AFoulingSlideCountsAStealAndAFoulAndASlideThatMissesKeepsItsBuff) {
    scene->debug.debugRole = true;  // the tackle and its foul roll both succeed
    scene->trace.keepText(true);
    Role& d = dribbler(-400, 0);
    Role& marker = home("CM");
    marker.setPosition(-560, 0);  // the slide aims 100 ahead of the dribbler: toward the ball
    marker.changeState(Role::Intercept, m::StateArgs{.footballer = &d});
    EXPECT_EQ(marker.State, Role::Tackling);
    marker.addBuff({10007, "awa", 0.15});  // as when the skill takes effect
    steps(30);                             // 160 to go at 6.4 a step
    EXPECT_EQ(homeTeam->records.steal, 1);
    EXPECT_EQ(homeTeam->records.foul, 1);
    ASSERT_EQ(match.fouls.size(), 1u);
    EXPECT_EQ(match.fouls[0].first, &marker);
    EXPECT_EQ(match.fouls[0].second, d.getNowArea());
    EXPECT_EQ(d.State, Role::Wait);
    EXPECT_FALSE(marker.buffs.count(10007));
    steps(10);  // "Tackling" ends: a chase, whatever happened (the fouled man's ball sends him back to marking)
    EXPECT_NE(scene->trace.text().find("role 1 CM 2"), std::string::npos);

    // A slide that never comes within 15 of the ball counts its steal and keeps the buff.
    Role& far = home("LM");
    far.setPosition(-900, 600);
    far.changeState(Role::Intercept, m::StateArgs{.footballer = &away("ST")});
    ASSERT_EQ(far.State, Role::Tackling);
    far.addBuff({10007, "awa", 0.15});
    steps(40);
    EXPECT_EQ(homeTeam->records.steal, 2);
    EXPECT_TRUE(far.buffs.count(10007));
    EXPECT_NE(scene->trace.text().find("role 1 LM 2"), std::string::npos);
}

TEST_F(DefendingTest, ASlideThatWinsTheBallKnocksItLooseAlsoForAGoalkeeper) {
    for (bool byKeeper : {false, true}) {
        newMatch();
        SetUp();
        Role& d = dribbler(-1200, 0);
        Role& tackler = byKeeper ? static_cast<Role&>(keeper(*homeTeam)) : home("CM");
        tackler.setPosition(-1360, 0);
        tackler.attributes.awa = 100000;  // the tackle always goes ahead, its foul roll never
        tackler.changeState(Role::Intercept, m::StateArgs{.footballer = &d});
        ASSERT_EQ(tackler.State, Role::Tackling) << byKeeper;
        steps(30);
        EXPECT_EQ(d.State, Role::Trip) << byKeeper;
        EXPECT_EQ(ball().getState(), Ball::Free) << byKeeper;
        EXPECT_EQ(ball().getMaster(), nullptr) << byKeeper;
        EXPECT_TRUE(ball().moving()) << byKeeper;
        EXPECT_TRUE(match.fouls.empty());
        EXPECT_FALSE(tackler.buffs.count(10007));
    }
}

TEST_F(DefendingTest, MarkersDropARivalWhoLeavesTheirZonesAndPreferTheLessMarked) {
    Role& marker = home("CM");
    marker.setPosition(-400, 0);
    Role& a = away("ST");
    Role& b = away("CF");
    a.setPosition(-450, 50);
    b.setPosition(-300, -50);
    ASSERT_TRUE(marker.testInDefArea(a.posX, a.posY));
    ASSERT_TRUE(marker.testInDefArea(b.posX, b.posY));
    // Two team-mates already mark a; he prefers b, though a is nearer his goal line.
    home("LM").changeDefenseTarget(&a);
    home("RM").changeDefenseTarget(&a);
    marker.changeState(Role::Defense);
    steps(1);
    EXPECT_EQ(marker.defenseTarget, &b);
    // With as many markers each, the one nearer his own goal line...
    home("LM").changeDefenseTarget(nullptr);
    home("RM").changeDefenseTarget(nullptr);
    marker.changeDefenseTarget(nullptr);
    steps(1);
    EXPECT_EQ(marker.defenseTarget, &a);
    // ...unless the other one dribbles.
    b.State = Role::Dribbling;
    steps(1);
    EXPECT_EQ(marker.defenseTarget, &b);
    b.State = Role::Wait;
    marker.changeDefenseTarget(&a);
    // His rival leaves his zones: dropped in the same step, and he runs to his rule's target.
    a.setPosition(1400, 900);
    b.setPosition(1400, -900);
    Point before = marker.getPosition();
    steps(1);
    EXPECT_EQ(marker.defenseTarget, nullptr);
    EXPECT_NE(marker.getPosition(), before);
}

TEST_F(DefendingTest, TheGoalkeeperGuardsHisLineComesOutForALooseBallTakesItAndPassesAtOnce) {
    m::Keeper& k = keeper(*homeTeam);
    k.setPosition(-1450, 0);
    ball().setPosition(-600, 400);
    k.start();
    steps(60);
    // 150 in front of (-1600, 0) on the line to the ball.
    EXPECT_NEAR(k.posX, -1450, 3);
    EXPECT_NEAR(k.posY, 400.0 * 150 / 1000, 3);
    // A ball level with the reference point has no line: he guards the middle, no division by zero.
    ball().setPosition(-1600, 300);
    steps(30);
    EXPECT_FALSE(std::isnan(k.posY));
    EXPECT_NEAR(k.posY, 0, 3);
    // A free ball 100 away draws him out; within 30 he takes it and passes at once.
    home("LB").setPosition(-1000, 300);  // free of rivals, within 1300
    ball().setPosition(k.posX + 100, k.posY);
    steps(1);
    EXPECT_GT(k.posX, -1450);
    steps(30);
    EXPECT_EQ(k.State, Role::Pass);
    EXPECT_EQ(ball().getPreMaster(), &k);
    EXPECT_TRUE(homeTeam->haveBall);
}

TEST_F(DefendingTest, AShotAtTheGoalkeeperIsCaughtOnItsPathEvenWhereNoStepEndsNearHim) {
    m::Keeper& k = keeper(*homeTeam);
    k.setPosition(-1450, 0);
    Role& shooter = away("CF");
    shooter.setPosition(-900, 0);
    ball().changeState(Ball::Controlled, &shooter);
    // The first step lands 12 in front of him, the second 11.9 behind: neither within 10.
    ball().setPosition(-1450 + 12 + 1498 * 0.016, 0);
    k.saveSucceed(k.posX, k.posY);
    ball().shootToPos(1500, k.posX, k.posY);
    steps(2);
    EXPECT_EQ(ball().getState(), Ball::Caught);
    EXPECT_FALSE(ball().moving());
    EXPECT_EQ(match.goalKicks, (std::vector<int>{2}));
    EXPECT_EQ(match.clears, 1);
    // Once "Catching" has ended, a shot flies on past him.
    newMatch();
    SetUp();
    m::Keeper& k2 = keeper(*homeTeam);
    k2.setPosition(-1450, 0);
    k2.saveSucceed(k2.posX, k2.posY);
    steps(80);  // "Catching": 12 frames at 10 a second
    ball().setPosition(-1300, 0);
    ball().shootToPos(1500, k2.posX, k2.posY);
    steps(12);
    EXPECT_EQ(ball().getState(), Ball::Dead);
    EXPECT_LT(ball().posX(), k2.posX);
    EXPECT_TRUE(match.goalKicks.empty());
}

TEST_F(DefendingTest, TheRefereeFollowsTheBallFromTwoHundredOffItsLine) {
    auto ref = m::createRole(*scene, {.index = "Referee", .isReferee = true});
    ref->start();
    struct Case {
        double bx, by, ty;
    } cases[] = {{300, 500, 300}, {300, -500, -300}, {300, 50, -150}, {-800, -100, -300}, {0, -101, 99}};
    for (const Case& c : cases) {
        ball().setPosition(c.bx, c.by);
        steps(400);
        EXPECT_EQ(ref->getPosition(), (Point{c.bx, c.ty})) << c.by;
    }
}

}  // namespace
