/*
 * Drives whole matches through the scene and checks the match flow: clock, half time, final
 * whistle, fouls, restarts, goals and the invented score. A test usually steers to a wanted moment
 * with `until`, sets up the ball and its last toucher, then triggers one event by stepping on or
 * by calling the match directly. Results are read from the match state, the cut-ins played and the
 * text trace. Trace and cut-in list keep growing, so tests note the trace length or clear the list
 * before the event, and look only at what follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "match/SceneFixture.hpp"
#include "scripts/core/Team.hpp"

namespace {

using namespace matchtest;
using m::Ball;
using m::Role;

class FlowTest : public SceneFixture {
protected:
    // The fixture must be entered before the kick-off, so each test body starts in a running first
    // half.
    void SetUp() override {
        SceneFixture::SetUp();
        enterFixture();
        kickOff();
    }
    // Matches the whole cut-in name against everything in the list, so a test that cares about new
    // cut-ins clears `cutIns->played` first.
    bool played(const std::string& cutIn) {
        auto& p = cutIns->played;
        return std::find(p.begin(), p.end(), cutIn) != p.end();
    }
    // A new match of the fixture, played to the clock step `at` in open play.
    void freshMatchAt(std::uint64_t at) {
        // Replaces the running match, so references to roles, teams or the ball have to be taken
        // after this call. The step is compared for equality and must coincide with open play: a
        // match that is in a goal or a restart while the clock passes `at` fails here. The
        // assertion leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        freshKickOff();
        ASSERT_TRUE(
            until([&] { return match().clockSteps() == at && !match().isGoal && match().state == "init"; }, 400));
    }
    // The last footballer to have held the ball plays for `side`.
    void touchedBy(int side) {
        // Taking control and letting go at once leaves the CM as the ball's previous master while
        // nobody holds it. `teamOn` goes by the current side, so after half time this picks a
        // player of the other team.
        Role& r = *match().teamOn(side).player("CM");
        ball().changeState(Ball::Controlled, &r);
        ball().changeState(Ball::Free);
    }
};

// 1875 steps make 90 units, shown as 45:00, so a step is 0.048 units or 1.44 shown seconds. Step
// 1874 is 2698.56 s, cut to 44:58. The whistles need the clock to be past the limit, not on it:
// half time falls due at step 1876 and the end at 3751.
TEST_F(FlowTest, TheClockShowsWholeStepsSoHalfTimeAndTheEndFallOnTheirSteps) {
    std::string shown;
    match().evTimer.add([&](const std::string& text) { shown = text; });
    bool ended = false;
    match().evMatchEnd.add([&] { ended = true; });
    ASSERT_TRUE(until([&] { return match().clockSteps() == 1874; }, 200));
    EXPECT_EQ(shown, "44:58");
    EXPECT_FALSE(match().prepareSecondHalf);
    ASSERT_TRUE(until([&] { return match().clockSteps() == 1875; }, 200));
    EXPECT_EQ(shown, "45:00");  // 90 units, not 44:59
    EXPECT_DOUBLE_EQ(match().time(), 90);
    EXPECT_EQ(match().half, 1);
    // Either outcome is right: the second half may already have begun within this step, or half
    // time is still due and waiting.
    ASSERT_TRUE(until([&] { return match().clockSteps() == 1876; }, 200));
    EXPECT_TRUE(match().prepareSecondHalf || match().half == 2);
    ASSERT_TRUE(until([&] { return match().clockSteps() == 3750; }, 400));
    EXPECT_EQ(shown, "90:00");
    EXPECT_FALSE(ended);
    ASSERT_TRUE(until([&] { return ended; }, 10));
    EXPECT_EQ(match().clockSteps(), 3751u);  // the first step past 180 units
    EXPECT_EQ(match().half, 2);
    EXPECT_TRUE(match().isEnded());
    EXPECT_EQ(ball().getState(), Ball::Dead);
    EXPECT_FALSE(ball().visible());
}

// The shot leaves at step 1872 and has about 707 to fly, at roughly 24 a step. Six steps later the
// clock is past 1876, but the ball has covered only some 144, so half time is due and has to wait.
TEST_F(FlowTest, HalfTimeDueDuringAShotWaitsForItAndThenTakesThePlaceOfTheRestart) {
    ASSERT_TRUE(until([&] { return match().clockSteps() == 1872 && !match().isGoal && match().state == "init"; }, 400));
    stillLife(1000, 0);
    Role& shooter = *match().team1->player("CF");
    touchedBy(1);
    ball().changeState(Ball::Controlled, &shooter);
    match().addSpecialRecord();
    // The ball would cross the goal line beside the goal, which normally brings a goal kick. The
    // checks below want the half-time cut-in in its place.
    ball().shootToPos(1500, 1500, 500);  // wide: over the goal line
    cutIns->played.clear();
    steps(6);
    EXPECT_TRUE(match().prepareSecondHalf);
    EXPECT_EQ(match().half, 1);  // the shot is still in flight
    ASSERT_TRUE(until([&] { return match().half == 2; }, 5));
    EXPECT_FALSE(played("cutScenes goalkick"));
    EXPECT_TRUE(played("cutScenes halftime"));
    EXPECT_EQ(match().secondHalfRecord, 0);
}

// Half time begins at the first step past 45:00 and pauses the match: the
// dribbler who would shoot later in that step, and the passer whose kick
// would come under the banner, do nothing till the second half kicks off.
TEST_F(FlowTest, FromTheHalfTimeWhistleToTheKickOffAfterItNobodyActs) {
    struct Case {
        const char* what;
        m::Point at;
        int state;
    } cases[] = {{"a dribbler in front of goal", {1380, 0}, Role::Dribbling}, {"a passer", {0, 0}, Role::Pass}};
    for (const Case& c : cases) {
        // Step 1875 is the last one before half time falls due, so the whistle comes in the next
        // step, while the dribble or the pass is already under way.
        ASSERT_NO_FATAL_FAILURE(freshMatchAt(1875)) << c.what;
        stillLife(c.at.x, c.at.y);
        Role& lw = *match().team1->player("LW");  // with a skill, so that energy counts for him
        lw.setPosition(c.at.x - 20, c.at.y);
        // Starting from zero makes the final energy check meaningful: a shot or pass that slipped
        // through would show as a jump.
        lw.energy = 0;
        lw.changeState(Role::Dribbling);
        ASSERT_EQ(ball().getMaster(), &lw);
        if (c.state == Role::Pass) lw.changeState(Role::Pass);
        std::size_t from = scene().trace.text().size();
        ASSERT_TRUE(until([&] { return scene().trace.text().find("restart kickoff", from) != std::string::npos; }, 20))
            << c.what;
        std::string traced = scene().trace.text().substr(from);
        std::size_t half = traced.find(" half 2");
        ASSERT_NE(half, std::string::npos) << c.what;
        std::istringstream lines(traced.substr(half));
        // Reads from the half-time entry up to the kick-off line and stops there, so the kick-off
        // pass itself is not taken for a forbidden act.
        for (std::string line; std::getline(lines, line) && line.find(" restart kickoff") == std::string::npos;) {
            for (const char* act : {" shot ", " strike ", " pass ", " goal "})
                EXPECT_EQ(line.find(act), std::string::npos) << c.what << ": " << line;
            // The last word of a role line is the state the footballer changed to; during the
            // break just these two numbers may appear.
            if (line.find(" role ") != std::string::npos) {
                std::string state = line.substr(line.rfind(' ') + 1);
                EXPECT_TRUE(state == "1" || state == "15") << c.what << ": " << line;
            }
        }
        EXPECT_LT(lw.energy, 20) << c.what << ": no shot's or pass's energy";
    }
}

// The clock runs out while a shot flies: the whistle waits until it has
// ended, so a goal it scores counts, and a shot wide ends the match in place
// of its restart.
TEST_F(FlowTest, TheFinalWhistleWaitsForAShotInFlight) {
    struct Case {
        double aimY;
        int goals;
    } cases[] = {{0, 1}, {500, 0}};
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(freshMatchAt(3745)) << c.aimY;
        // Keeps the score as it stood when the event fired. One entry also proves that the end was
        // announced once.
        std::vector<std::array<int, 2>> atEnd;
        match().evMatchEnd.add([&] { atEnd.push_back(match().score); });
        stillLife(700, 0);
        // This late in the match the teams have changed sides, so the attackers are looked up by
        // side and not through `team1`.
        m::Team& attacking = match().teamOn(1);
        auto before = match().score;
        touchedBy(1);
        match().addSpecialRecord();
        ball().shootToPos(1500, 1500, c.aimY);  // about 33 steps to the line
        ASSERT_TRUE(until([&] { return !atEnd.empty(); }, 20)) << c.aimY;
        EXPECT_GT(match().clockSteps(), 3750u);
        // The shot leaves at about step 3745 and needs some 33 steps, so a running clock would
        // reach about 3778. Staying below 3760 shows that it stands still while the ball flies on.
        EXPECT_LT(match().clockSteps(), 3760u) << "the clock stops at the whistle";
        ASSERT_EQ(atEnd.size(), 1u);
        // Earlier play may have brought goals, so only the difference counts for this shot; the
        // line after compares the side's full score with its team's goal records.
        EXPECT_EQ(atEnd[0][0] - before[0], c.goals) << c.aimY;
        EXPECT_EQ(static_cast<int>(attacking.records.goals.size()), atEnd[0][0]) << c.aimY;
        EXPECT_FALSE(played("cutScenes goalkick")) << c.aimY;
    }
}

// The flag is set by hand, so no clock has to run out. The same foul is then repeated without it,
// which shows that the flag alone makes the difference.
TEST_F(FlowTest, AFoulWhileHalfTimeIsDueGivesNothingAndPlayGoesOn) {
    match().prepareSecondHalf = true;
    cutIns->played.clear();
    Role& fouler = *match().team2->player("CM");
    match().foul(fouler, 32005);
    EXPECT_TRUE(cutIns->played.empty());
    EXPECT_EQ(match().state, "init");
    EXPECT_FALSE(scene().rtAgent->paused());
    // Without half time due the same foul gives the fouled side a free kick.
    match().prepareSecondHalf = false;
    match().foul(fouler, 32005);
    EXPECT_EQ(cutIns->played, (std::vector<std::string>{"cutScenes freekick"}));
    EXPECT_NE(scene().trace.text().find("restart freekick 1 " + scene().tables->PenaltyKick_Area.at(32005)),
              std::string::npos);
}

// The side that did not touch the ball last takes the restart. Side 2 defends the line at x =
// 1600: touched last by side 2 it is a corner for side 1, touched last by side 1 a goal kick for
// side 2. At -1600 the roles are swapped.
TEST_F(FlowTest, OutOfPlayGivesTheRestartOfItsLineAndItsLastToucher) {
    struct Case {
        double x, y;
        int touchedBy;
        const char* restart;
        int takingSide;
    } cases[] = {
        {1600, 300, 2, "cornerkick", 1}, {1600, 300, 1, "goalkick", 2}, {-1600, -80, 1, "cornerkick", 2},
        {-1600, 0, 2, "goalkick", 1},    {200, 1000, 1, "throwin", 2},  {-700, -990, 2, "throwin", 1},
    };
    for (const Case& c : cases) {
        // The previous case's restart must be over before the next ball goes out.
        ASSERT_TRUE(until([&] { return match().state == "init" && !match().isGoal; }, 20)) << c.restart;
        stillLife(0, 0);
        touchedBy(c.touchedBy);
        ball().setPosition(c.x, c.y);
        cutIns->played.clear();
        std::size_t before = scene().trace.text().size();
        match().outField(c.x, c.y);
        EXPECT_EQ(cutIns->played, (std::vector<std::string>{std::string("cutScenes ") + c.restart})) << c.x;
        std::string traced = scene().trace.text().substr(before);
        EXPECT_NE(traced.find(std::string("restart ") + c.restart + " " + std::to_string(c.takingSide)),
                  std::string::npos)
            << traced;
        if (std::string(c.restart) == "throwin") {
            // Thrown in from the touchline, the thrower 5 beyond it, facing the pitch.
            EXPECT_NE(traced.find(c.y > 0 ? " 971" : " -971"), std::string::npos) << traced;
            ASSERT_TRUE(until([&] { return match().state == "init"; }, 5));
            m::Team& taking = match().teamOn(c.takingSide);
            // The thrower is known only by his place: 5 beyond the ball's 971, so exactly 976 from
            // the middle on either touchline.
            auto thrower = std::find_if(taking.players().begin(), taking.players().end(),
                                        [&](const auto& r) { return std::abs(r->posY) == 976; });
            ASSERT_NE(thrower, taking.players().end());
            EXPECT_EQ((*thrower)->posX, c.x);
            EXPECT_EQ((*thrower)->State, Role::Pass);
            EXPECT_LT((*thrower)->getDirection().y * c.y, 0);  // he faces the pitch
        }
    }
}

// Side 1 kicked off, so a ball over the line at 1600 gives side 2 a goal kick, just as if side 1
// had touched it last.
TEST_F(FlowTest, BeforeAnyoneHasHeldTheBallTheKickOffSideCountsAsItsLastToucher) {
    ASSERT_EQ(ball().getPreMaster(), nullptr);  // the kick-off pass takes no control
    std::size_t before = scene().trace.text().size();
    match().outField(1600, 0);
    EXPECT_NE(scene().trace.text().find("restart goalkick 2", before), std::string::npos);
    ASSERT_TRUE(until([&] { return match().state == "init"; }, 5));
    // A goal: entered for the kick-off side's taker.
    ASSERT_TRUE(until([&] { return !scene().rtAgent->paused(); }, 5));
    // Starts over with a new scene, because the goal has to be scored while the ball still has no
    // previous master.
    if (root) root->remove();
    enterFixture();
    kickOff();
    ASSERT_EQ(ball().getPreMaster(), nullptr);
    Role* taker = playerTeam().kickoff;
    match().goal(1);
    ASSERT_EQ(playerTeam().records.goals.size(), 1u);
    EXPECT_EQ(playerTeam().records.goals[0].name, taker->name);
}

// `side` is the side whose goal line the ball crossed; the other one takes the corner. Turning the
// pitch by half a circle flips both signs, so (-1600, -500) for side 2 and (1600, 500) for side 1
// share the RM and the layout CornerKick_D.
TEST_F(FlowTest, TheCornerTakerAndLayoutFollowTheSideAndTheCornerItIsTakenFrom) {
    struct Case {
        int side;
        double y;
        const char* taker;
        const char* layout;
    } cases[] = {
        {1, -500, "RM", "CornerKick_D"},
        {1, 500, "LM", "CornerKick_U"},
        {2, 500, "RM", "CornerKick_D"},
        {2, -500, "LM", "CornerKick_U"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(until([&] { return match().state == "init" && !match().isGoal; }, 20));
        stillLife(0, 0);
        m::Team& taking = match().teamOn(c.side == 1 ? 2 : 1);
        int corners = taking.records.corner;
        std::size_t before = scene().trace.text().size();
        match().cornerKick(c.side, c.side == 1 ? -1600 : 1600, c.y);
        EXPECT_EQ(taking.records.corner, corners + 1);  // counted for the team that takes it
        EXPECT_NE(scene().trace.text().find(c.layout, before), std::string::npos) << c.taker;
        Role& kicker = *taking.player(c.taker);
        ASSERT_TRUE(until([&] { return match().state == "init"; }, 5));
        EXPECT_EQ(kicker.State, Role::Pass) << c.taker;
        EXPECT_EQ(ball().getMaster(), &kicker);
        // His pass goes to the team-mate nearest the goal the team attacks.
        m::Point goal = taking.getGoalPosition();
        // The kicker is left out of the search, otherwise he could be found as his own receiver.
        std::string pass = "pass " + std::to_string(taking.initIndex) + " " + c.taker + " " +
                           taking.getNearestPlayerToPos(goal.x, goal.y, &kicker)->index;
        EXPECT_TRUE(until([&] { return scene().trace.text().find(pass, before) != std::string::npos; }, 2)) << pass;
    }
}

TEST_F(FlowTest, TheConcedingSideKicksOffAndAfterHalfTimeTheOtherTeamWithTheScoresSwapped) {
    std::vector<std::optional<int>> changes;
    match().evScoreChange.add([&](std::optional<int> side) { changes.push_back(side); });
    stillLife(0, 0);
    touchedBy(1);
    match().goal(1);
    EXPECT_TRUE(match().timerPause);
    match().goal(1);  // during the frozen clock of the first: ignored
    ASSERT_TRUE(until([&] { return !match().isGoal; }, 20));
    EXPECT_EQ(match().score, (std::array<int, 2>{1, 0}));
    EXPECT_EQ(changes, (std::vector<std::optional<int>>{1}));
    EXPECT_EQ(playerTeam().records.goals.size(), 1u);
    EXPECT_NE(scene().trace.text().rfind("restart kickoff 2"), std::string::npos);
    EXPECT_EQ(display->scores[0], 1);

    // Called directly, so the change of sides is tested without playing to 45:00.
    match().changeToSecondHalf();
    ASSERT_TRUE(until(
        [&] {
            return match().half == 2 && !scene().rtAgent->paused() && match().state == "init" &&
                   ball().getState() == Ball::Free;
        },
        10));
    // Sides are swapped, not teams: side 1 now belongs to the opponent. Scores, names and display
    // go by side, so 1:0 becomes 0:1, while goal records and `getDifScore` stay with their team.
    EXPECT_EQ(&match().teamOn(1), &opponentTeam());
    EXPECT_EQ(match().kickoffSide(), 1);
    EXPECT_EQ(match().score, (std::array<int, 2>{0, 1}));
    EXPECT_EQ(changes.back(), std::nullopt);
    EXPECT_EQ(display->names[0], input.enemys.name);
    EXPECT_EQ(display->names[1], input.player.name);
    EXPECT_EQ(display->scores[0], 0);
    EXPECT_EQ(display->scores[1], 1);
    EXPECT_TRUE(display->isSecondHalf);
    // The team that began on side 2 plays the kick-off pass.
    std::string trace = scene().trace.text();
    std::size_t half = trace.find("half 2");
    ASSERT_TRUE(until([&] { return scene().trace.text().find(" pass ", half) != std::string::npos; }, 2));
    trace = scene().trace.text();
    // The trace names a team by the index it began with, so the kick-off pass reads 2 although
    // that team now plays on side 1.
    EXPECT_EQ(trace.substr(trace.find(" pass ", half), 8), " pass 2 ");
    EXPECT_EQ(playerTeam().getDifScore(), 1);  // still his own goals minus the rival's
    EXPECT_EQ(opponentTeam().getGoalPosition(), (m::Point{1500, 0}));
}

// A winner who is not yet ahead gets the loser's score plus 1 to 3 and the loser keeps his: 0
// against 2 becomes 3 to 5 against 2. A winner already ahead gains 0 to 2, and the loser may rise
// too but stays below him.
TEST_F(FlowTest, TheInventedScoreKeepsTheFixedWinnerAheadWithinItsRanges) {
    struct Case {
        int winner, loser;
        int minW, maxW;
    } cases[] = {{0, 2, 3, 5}, {2, 0, 2, 4}, {1, 0, 1, 3}, {1, 1, 2, 4}, {0, 0, 1, 3}};
    for (const Case& c : cases) {
        for (int playerSide : {1, 2}) {
            for (const char* result : {"win", "lose"}) {
                std::set<int> seenW, seenL;
                for (int i = 0; i < 120; ++i) {
                    scene().result = {result, result == std::string("win") ? "lose" : "win"};
                    // Side 1 wins if the player is on it and wins, or is on side 2 and loses; `w`
                    // is then index 0 of the score.
                    bool side1Wins = (playerSide == 1) == (result == std::string("win"));
                    int w = side1Wins ? 0 : 1;
                    // `setScore` overwrites both scores, so each round starts again from the
                    // case's values.
                    match().score[w] = c.winner;
                    match().score[1 - w] = c.loser;
                    match().setScore(playerSide);
                    int nw = match().score[w], nl = match().score[1 - w];
                    ASSERT_GE(nw, c.minW);
                    ASSERT_LE(nw, c.maxW);
                    ASSERT_GT(nw, nl);
                    if (c.loser < c.winner) {
                        ASSERT_GE(nl, c.loser);
                    } else {
                        ASSERT_EQ(nl, c.loser);
                    }
                    seenW.insert(nw);
                    seenL.insert(nl);
                }
                // Over the 120 rounds each value of the range has to turn up, for example 3, 4 and
                // 5, which makes 5 - 3 + 1 = 3 different scores.
                EXPECT_EQ(seenW.size(), static_cast<std::size_t>(c.maxW - c.minW + 1)) << c.winner << ":" << c.loser;
                if (c.loser < c.winner) {
                    EXPECT_GT(seenL.size(), 1u);
                }
            }
        }
    }
}

}  // namespace
