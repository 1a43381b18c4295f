/*
 * Checks how a team places its footballers, reacts to the ball and keeps its record, using two
 * full teams built by the fixture: the home team in 433 on side 1 and the away team in 442 on side
 * 2. Most cases put footballers and ball at chosen points, set their states, then either call a
 * team method or run match steps so that the ball monitor acts. The outcome is read from the
 * footballers' states, targets and positions.
 */
#include <gtest/gtest.h>

#include "kilnplugins/kiln_error.hpp"
#include "match/MatchFixture.hpp"

namespace {

using namespace matchtest;
using m::Ball;
using m::Point;
using m::Role;
using m::Team;

class TeamTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        buildTeams();
    }
    // Puts every footballer of a team far from (x, y) but the given ones, in order of nearness.
    void around(Team& team, Point at, std::vector<Role*> nearest) {
        // The others go to the mirrored point (-x, -y), so the point must lie well away from the
        // centre: at (0, 0) they would all be nearer than the chosen ones. For (300, 300) they
        // stand about 849 away, while the chosen stand 20, 40, 60 and so on to its right.
        for (auto& r : team.players()) r->setPosition(-at.x, -at.y);
        double d = 20;
        for (Role* r : nearest) {
            r->setPosition(at.x + d, at.y);
            d += 20;
        }
    }
};

TEST_F(TeamTest, ThePlayersTeamStartsOnSideOneReadyToKickOffAndTheOpponentsStandMirrored) {
    const auto& atk = scene->tables->formationOf(433);
    const auto& def = scene->tables->formationOf(442);
    for (std::size_t slot = 0; slot < 11; ++slot) {
        // Both formations are read by slot, and the slot's position name finds the footballer. The
        // kick-off taker is left out of the position check because he stands at the ball instead
        // of at his layout point, but his direction is still checked.
        Role& r = home(atk.NUM[slot]);
        if (&r != homeTeam->kickoff) {
            EXPECT_EQ(r.getPosition(), *atk.Start_Atk_Pos[slot]) << r.index;
        }
        EXPECT_EQ(r.getDirection(), (Point{1, 0}));
        Role& o = away(def.NUM[slot]);
        EXPECT_EQ(o.getPosition(), (Point{-def.Start_Def_Pos[slot]->x, -def.Start_Def_Pos[slot]->y})) << o.index;
        EXPECT_EQ(o.startPos, o.getPosition());
        EXPECT_EQ(o.getDirection(), (Point{-1, 0}));
    }
    // Of the two front footballers, equally near the ball, the first made takes the kick-off.
    ASSERT_EQ(homeTeam->kickoff, &home("LW"));
    EXPECT_EQ(home("LW").getPosition(), (Point{-10, 0}));
    EXPECT_EQ(home("LW").State, Role::Kickoff);
    EXPECT_EQ(awayTeam->kickoff, nullptr);
    EXPECT_EQ(scene->rolesMap.size(), 22u);
    EXPECT_EQ(scene->rolesMap.front(), &home("LW"));  // forwards first, line by line
    EXPECT_EQ(scene->rolesMap[10], &home("GK"));
    EXPECT_EQ(home("GK").partName, "GK");
    EXPECT_EQ(away("CAM").partName, "MF");
    EXPECT_EQ(away("CAM").movespeed, 400);
}

TEST_F(TeamTest, RoundStartPutsEveryoneToPlayAndTheTakerToHisPass) {
    homeTeam->start();
    awayTeam->start();
    EXPECT_EQ(home("LW").State, Role::Pass);
    EXPECT_EQ(home("CF").State, Role::MoveForward);
    EXPECT_EQ(home("GK").State, Role::Wait);  // the goalkeeper's start leaves his state
    EXPECT_EQ(away("ST").State, Role::MoveForward);
    EXPECT_TRUE(away("ST").moving());
}

TEST_F(TeamTest, WhenTheNearestIsTheGoalkeeperTheSecondNearestIsSent) {
    Point spot{-1300, 50};
    around(*homeTeam, spot, {&home("GK"), &home("LB"), &home("CF")});
    EXPECT_EQ(homeTeam->getNearestPlayerToPos(spot.x, spot.y), &home("LB"));
    // A free ball there: the monitor sends the second nearest after it.
    homeTeam->start();
    // The ball is put at the spot and every home footballer into a playing state, the goalkeeper
    // too, so his state cannot be why he is passed over. The distances are then laid out again
    // just before the step: GK 20, LB 40, CF 60.
    ball().setPosition(spot.x, spot.y);
    for (auto& r : homeTeam->players()) r->changeState(Role::MoveForward);
    around(*homeTeam, spot, {&home("GK"), &home("LB"), &home("CF")});
    steps(1);
    EXPECT_EQ(home("LB").State, Role::ChaseBall);
    EXPECT_EQ(home("CF").State, Role::MoveForward);
    EXPECT_EQ(home("GK").State, Role::MoveForward);
    // The kick-off goes to the nearest outfield footballer too.
    homeTeam->changeTeamPositions(1);
    EXPECT_NE(homeTeam->kickoff, &home("GK"));
}

TEST_F(TeamTest, TheBallMonitorSendsAChaserOnlyFromPlayingStates) {
    homeTeam->start();
    ball().setPosition(300, 300);
    struct Case {
        int state;
        bool sent;
    };
    for (Case c : {Case{Role::Wait, true}, Case{Role::MoveForward, true}, Case{Role::Defense, true},
                   Case{Role::Kickoff, false}, Case{Role::Trip, false}, Case{Role::Cheer, false}}) {
        around(*homeTeam, {300, 300}, {&home("RW")});
        home("RW").changeState(c.state);
        for (int ballState : {Ball::Free, Ball::Bouncing}) {
            ball().changeState(ballState);
            // Set again for each ball state, because the first round may have left him in
            // ChaseBall and the second would then pass without a new order. His place is restored
            // for the same reason.
            home("RW").changeState(c.state);
            around(*homeTeam, {300, 300}, {&home("RW")});
            steps(1);
            EXPECT_EQ(home("RW").State == Role::ChaseBall, c.sent) << c.state << " ball " << ballState;
        }
    }
    // A ball in the air sends nobody.
    home("RW").changeState(Role::Wait);
    ball().changeState(Ball::InAir);
    steps(1);
    EXPECT_EQ(home("RW").State, Role::Wait);
}

TEST_F(TeamTest, AHeldBallsCarrierGetsAMarkerUnlessThePartsExceptionsApply) {
    homeTeam->start();
    Role& carrier = away("ST");
    ball().setPosition(200, 200);
    ball().changeState(Ball::Controlled, &carrier);
    around(*homeTeam, {200, 200}, {&home("GK"), &home("CM")});  // the goalkeeper nearest: the next one marks
    steps(1);
    EXPECT_EQ(home("CM").defenseTarget, &carrier);
    EXPECT_EQ(home("CM").State, Role::Defense);
    EXPECT_EQ(home("GK").defenseTarget, nullptr);
    // Marking him already: no new order.
    home("CM").changeState(Role::Wait);
    // He still has his target but was put back to Wait, so a repeated order would show as Defense.
    steps(1);
    EXPECT_EQ(home("CM").State, Role::Wait);
    // A fallen footballer is left alone.
    home("CM").changeDefenseTarget(nullptr);
    // His target was cleared first, so being down is the only thing left that can keep the order
    // from him.
    home("CM").changeState(Role::Trip);
    steps(1);
    EXPECT_EQ(home("CM").defenseTarget, nullptr);
    // A team-mate with the ball gets no marker.
    home("CM").changeState(Role::Wait);
    ball().changeState(Ball::Controlled, &home("RM"));
    steps(1);
    EXPECT_EQ(home("CM").State, Role::Wait);
}

TEST_F(TeamTest, PossessionTurnsTheOutfieldFootballersToAttackOrDefence) {
    ball().changeState(Ball::Controlled, &away("CF"));  // so that dribbling takes nothing yet
    home("CF").changeState(Role::Dribbling);
    home("LB").changeState(Role::Tackling);
    home("RB").changeState(Role::Trip);
    // Gaining the ball takes LB out of Tackling but leaves CF dribbling. The goalkeeper is not
    // touched: his State is still empty, as no state was ever given to him.
    homeTeam->getBall(&home("CF"));
    EXPECT_EQ(homeTeam->getState(), Team::Attacking);
    EXPECT_TRUE(homeTeam->haveBall);
    EXPECT_EQ(home("CF").State, Role::Dribbling);
    EXPECT_EQ(home("LB").State, Role::MoveForward);
    EXPECT_EQ(home("GK").State, std::nullopt);
    // Tackling is given back so that a second turn to attack would be seen: it would change LB to
    // MoveForward again.
    home("LB").changeState(Role::Tackling);
    home("RB").changeState(Role::Trip);
    homeTeam->getBall(&home("CF"));  // already his team's: nothing happens
    EXPECT_EQ(home("LB").State, Role::Tackling);
    // Losing the ball is not the reverse of getting it: the dribbler goes to Defense, while LB
    // keeps his tackle, a state that gaining the ball had ended.
    homeTeam->lostBall();
    EXPECT_EQ(homeTeam->getState(), Team::Defending);
    EXPECT_FALSE(homeTeam->haveBall);
    EXPECT_EQ(home("CF").State, Role::Defense);
    EXPECT_EQ(home("LB").State, Role::Tackling);
    EXPECT_EQ(home("RB").State, Role::Trip);
    EXPECT_EQ(home("GK").State, std::nullopt);
}

TEST_F(TeamTest, NearestFootballersGoAfterPassesAndHighBalls) {
    around(*awayTeam, {600, -200}, {&away("CM"), &away("CAM")});
    awayTeam->prepareChaseBall(600, -200);
    EXPECT_EQ(away("CM").State, Role::ChaseBall);
    // The ball is sent on its high flight before the receiver is chosen, so there is a flight to
    // receive. CM is still the nearest and changes from ChaseBall to ReceiveHigh.
    ball().setPosition(0, 0);
    ball().parabolaToPos(600, -200);
    awayTeam->prepareReceiveBall(600, -200);
    EXPECT_EQ(away("CM").State, Role::ReceiveHigh);
    EXPECT_EQ(awayTeam->getMate(&away("ST")), &away("CF"));  // creation order
    EXPECT_EQ(awayTeam->getMate(&away("ST"), [](Role& r) { return r.partID == 3; }), &away("LWB"));
    EXPECT_EQ(awayTeam->getKeeper(), &away("GK"));
}

TEST_F(TeamTest, ACelebrationEndsWhenTheCameraAndEveryCheeringFootballerHaveArrived) {
    std::vector<Point> cameraAt;
    std::function<void()> cameraArrived;
    // Stands in for the camera: it notes the target and keeps the callback, so the test decides
    // when the camera arrives.
    scene->cameraMoveTo = [&](Point p, std::function<void()> done) {
        cameraAt.push_back(p);
        cameraArrived = std::move(done);
    };
    // Everyone out of range: the camera's arrival ends it.
    for (auto& r : homeTeam->players()) r->setPosition(-400, -500);
    int ended = 0;
    homeTeam->cheer([&] { ++ended; });
    ASSERT_EQ(cameraAt.size(), 1u);
    EXPECT_NEAR(cameraAt[0].x, 972.80, 0.01);
    EXPECT_NEAR(cameraAt[0].y, 157.64, 0.01);
    // Steps alone must not end the celebration while the camera is still on its way.
    steps(10);
    EXPECT_EQ(ended, 0);
    cameraArrived();
    EXPECT_EQ(ended, 1);

    // Two footballers in range: both must arrive too; the goalkeeper never cheers.
    // The spot follows the side: side 2 cheers at (-1250, 400).
    homeTeam->exchangeField(2);
    // From the spot at (-1250, 400), CF is about 180 away and RW about 743, and both must cheer.
    // The goalkeeper is placed only 50 away, so distance cannot be what leaves him out.
    home("CF").setPosition(-1100, 300);
    home("RW").setPosition(-700, 900);
    home("GK").setPosition(-1200, 400);
    homeTeam->cheer([&] { ++ended; });
    EXPECT_NEAR(cameraAt[1].x, -972.80, 0.01);
    EXPECT_EQ(home("CF").State, Role::Cheer);
    EXPECT_EQ(home("RW").State, Role::Cheer);
    EXPECT_NE(home("GK").State, Role::Cheer);
    cameraArrived();
    EXPECT_EQ(ended, 1);
    // The first steps give both footballers time to arrive, which ends the second celebration. The
    // 50 after that show that its callback is not called twice.
    steps(150);
    EXPECT_EQ(ended, 2);
    steps(50);
    EXPECT_EQ(ended, 2);
}

TEST_F(TeamTest, TheEndReactionsCheerInPlaceAndShowDismayWithoutAState) {
    homeTeam->winCheer();
    EXPECT_EQ(home("CM").State, Role::Cheer);
    EXPECT_NE(home("GK").State, Role::Cheer);
    // He is given a known state first, so the checks can show that dismay stops his movement and
    // leaves that state alone.
    away("CM").changeState(Role::MoveForward);
    awayTeam->dismay();
    EXPECT_EQ(away("CM").State, Role::MoveForward);
    EXPECT_FALSE(away("CM").moving());
    awayTeam->stopMove();
    EXPECT_EQ(away("GK").State, Role::Wait);
}

TEST_F(TeamTest, TheMatchRecordCountsAndTimesTheGoalsInTheClocksText) {
    // The clock runs 30 times slower than its text: 30 becomes 900 seconds, shown as "15:00", and
    // 150 becomes "75:00".
    match.clock = 30;
    homeTeam->recordGoal(home("LW"));
    match.clock = 150;
    homeTeam->recordGoal(home("CF"));
    homeTeam->recordShoot();
    homeTeam->recordShoot();
    homeTeam->recordSteal();
    homeTeam->recordFoul();
    const m::MatchRecord& r = homeTeam->getRecords();
    ASSERT_EQ(r.goals.size(), 2u);
    EXPECT_EQ(r.goals[0].time, "15:00");
    EXPECT_EQ(r.goals[1].time, "75:00");
    EXPECT_EQ(r.goals[0].name, "阿力");
    EXPECT_EQ(r.shoot, 2);
    EXPECT_EQ(r.steal, 1);
    EXPECT_EQ(r.foul, 1);
    EXPECT_EQ(r.corner, 0);
    EXPECT_FALSE(r.score);
    // Fractions of a shown second are cut off, not rounded: 179.99 gives 5399.7 seconds and
    // "89:59", and 0.05 gives 1.5 and "0:01". Minutes get no leading zero.
    EXPECT_EQ(m::clockText(90), "45:00");
    EXPECT_EQ(m::clockText(179.99), "89:59");
    EXPECT_EQ(m::clockText(0.05), "0:01");
}

TEST_F(TeamTest, TheGoalDifferenceIsTheTeamsOwnAfterTheSidesSwapAndTheResultFollowsTheInitialSide) {
    // `result` is indexed by the side a team began on and `score` by the side it is on now. After
    // the swap the home team reads the second score, 2 - 1 = 1, but still the first result,
    // "lose".
    scene->result = {"lose", "win"};
    match.score = {2, 1};  // side 1, side 2
    EXPECT_EQ(homeTeam->getDifScore(), 1);
    EXPECT_EQ(awayTeam->getDifScore(), -1);
    homeTeam->exchangeField(2);
    awayTeam->exchangeField(1);
    match.score = {1, 2};  // the score follows the sides
    EXPECT_EQ(homeTeam->getDifScore(), 1);
    EXPECT_EQ(awayTeam->getDifScore(), -1);
    EXPECT_EQ(homeTeam->getResult(), "lose");
    EXPECT_EQ(awayTeam->getResult(), "win");
    EXPECT_EQ(home("CM").getTeamID(), 2);
    // Zones are read in the new frame.
    EXPECT_EQ(home("CM").testInAtkArea(250, 0), 31015);
}

TEST_F(TeamTest, ALayoutLackingAPositionRaisesTheFormationError) {
    // A copy, so the shared tables stay whole for the rest of the test. The array counts from 0,
    // which makes index 3 the fourth slot. Side 2 is built from Start_Def_Pos, so the gap is met
    // there.
    m::FormationRecord broken = scene->tables->formationOf(433);
    broken.Start_Def_Pos[3].reset();  // LM's point
    // FAIL is reached only if createTeam returns. The expected text says that formation 433 has no
    // LM entry in Start_Def_Pos.
    try {
        m::Team::createTeam(*scene, {2, 433, &broken, &input.player});
        FAIL() << "a layout without LM";
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "阵型配置出错:433阵型中Start_Def_Pos位置无法找到LM相关配置");
    }
}

TEST_F(TeamTest, SetPieceLayoutsGoBySlotAndAreMirroredOnSideTwo) {
    // The second argument picks the layout: 1 the attacking spots, 2 the defending ones. Side 2
    // then negates both coordinates, so the stored defending point (-1230, -175) becomes (1230,
    // 175).
    homeTeam->changeSpecialPosition("CornerKick_U", 1);
    awayTeam->changeSpecialPosition("CornerKick_U", 2);
    EXPECT_EQ(home("LM").getPosition(), (Point{1480, -950}));  // slot 4 of 433
    EXPECT_EQ(away("LM").getPosition(), (Point{1230, 175}));   // slot 4 of 442, defending, mirrored
    EXPECT_EQ(away("LM").startPos, (Point{1230, 175}));
    // Slot 1 is LW in 433 and ST in 442: the same spot.
    homeTeam->changeSpecialPosition("GoalKick", 1);
    awayTeam->changeSpecialPosition("GoalKick", 1);
    EXPECT_EQ(home("LW").getPosition(), (Point{150, -700}));
    EXPECT_EQ(away("ST").getPosition(), (Point{-150, 700}));
}

}  // namespace
