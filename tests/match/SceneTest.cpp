/*
 * Checks how a match result is fixed in advance and how the entered scene then kicks off, prompts
 * for skills, replaces cut-ins, moves its camera and completes the score on a skip. The result
 * tests call fixResult with a seeded random and count its draws. The scene tests enter through the
 * fixture and advance the virtual clock in small frames; those that need running play call kickOff
 * or freshKickOff first. Match scores are indexed by side, which swaps at half time, while
 * completeScore returns the player's record first and the opponent's second.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "match/SceneFixture.hpp"
#include "scripts/core/skip.hpp"

namespace {

using namespace matchtest;
using m::Ball;
using m::Role;

// The fixture's input with only the two powers replaced, so a test can place their ratio on either
// side of the threshold.
m::MatchInput withPowers(double player, double opponent) {
    m::MatchInput in = m::readMatchInput(inputRecord());
    in.player.power = player;
    in.enemys.power = opponent;
    return in;
}

TEST(FixResultTest, ThePowerRuleWinsWithoutATossAtItsThresholdAndZeroPowersNeverDivide) {
    struct Case {
        double player, opponent;
        const char* result;
        std::uint64_t draws;
    } cases[] = {
        {100, 130, "win", 0},  // 1.3 x 100 / 130 = 1
        {300, 320, "win", 0},  // the offline sample: 390 against 320
        {100, 0, "win", 0},
        {0, 0, "lose", 1},  // tossed, and the opponent wins: no division by zero
    };
    for (const Case& c : cases) {
        m::MatchRandom random(5);
        auto result = m::fixResult(withPowers(c.player, c.opponent), random);
        EXPECT_EQ(result[0], c.result) << c.player << " " << c.opponent;
        // The second entry belongs to the opponent and is the opposite of the player's.
        EXPECT_EQ(result[1], std::string(c.result) == "win" ? "lose" : "win");
        // No draw shows that the power rule decided; one draw shows that a toss did.
        EXPECT_EQ(random.draws(), c.draws) << c.player << " " << c.opponent;
    }
}

TEST(FixResultTest, BelowTheThresholdATossWinsAtTheShareOfThePowers) {
    // 130 / 330 = 0.394; over 4000 seeds the rate stays within 0.03 (four standard deviations).
    int wins = 0;
    // The deviation of the rate is sqrt(0.394 x 0.606 / 4000), about 0.0077, which makes 0.03 a
    // little under four of them. The seeds run from 1 to 4000 on every run, so the number of wins
    // is repeatable.
    const int n = 4000;
    m::MatchInput in = withPowers(100, 200);
    for (int seed = 1; seed <= n; ++seed) {
        // A new generator per seed makes each toss the first draw of its own match.
        m::MatchRandom random(static_cast<std::uint64_t>(seed));
        wins += m::fixResult(in, random)[0] == "win";
    }
    EXPECT_NEAR(static_cast<double>(wins) / n, 130.0 / 330.0, 0.03);
}

TEST(FixResultTest, APlayerVersusPlayerRecordIsDecidedByItsWin) {
    struct Case {
        std::optional<double> win;
        const char* result;
    } cases[] = {{1.0, "win"}, {2.0, "lose"}, {0.0, "lose"}, {std::nullopt, "lose"}};
    for (const Case& c : cases) {
        // Powers of 1000 against 1 would win by the power rule, so the three losses show that win
        // alone decides here. A missing win counts as a loss.
        m::MatchInput in = withPowers(1000, 1);
        in.isPVP = true;
        in.win = c.win;
        m::MatchRandom random(5);
        EXPECT_EQ(m::fixResult(in, random)[0], c.result);
        EXPECT_EQ(random.draws(), 0u);
    }
}

class SceneTest : public SceneFixture {};

TEST_F(SceneTest, EntryFixesTheResultFirstEditsTheRecordsAndKicksOffAfterTheKickOffCutIn) {
    m::MatchInput in = withPowers(100, 200);  // a toss, the first draw of the match
    enter(in);
    EXPECT_TRUE(logContains("match seed 5"));
    EXPECT_EQ(scene().trace.text().substr(0, 8), "0 1 seed");
    // Entry writes the fixed result back into the input, into the typed field here and into the
    // source record below.
    EXPECT_EQ(input.player.result, scene().result[0]);
    engine::Value team = input.player.source;
    EXPECT_TRUE(team.get("formId").isNil());
    EXPECT_EQ(team.get("formationID").asInt(), 433);
    EXPECT_EQ(team.get("name").asString(), "北风队");
    EXPECT_EQ(input.enemys.source.get("result").asString(), scene().result[1]);
    EXPECT_EQ(display->names[0], "北风队");
    EXPECT_EQ(display->names[1], input.enemys.name);
    EXPECT_TRUE(scene().rtAgent->paused());
    EXPECT_TRUE(ms->camera().following());
    // The frame rate has settled on the first frame: the kick-off cut-in, then two zero timers.
    frames(1, 0.008);
    EXPECT_EQ(cues, (std::vector<std::string>{"battle_start"}));
    EXPECT_EQ(takeCutIns(), (std::vector<std::string>{"cutScenes kickoff"}));
    EXPECT_TRUE(until([&] { return !scene().rtAgent->paused(); }, 3));
    // 19 / 12 is about 1.583 seconds, the length of the cut-in. The tolerance of 0.05 leaves room
    // for six frames of 0.008, enough for the timers that follow it.
    EXPECT_NEAR(eng().time(), 19.0 / 12, 0.05);
    EXPECT_EQ(ball().getState(), Ball::Free);
    EXPECT_EQ(playerTeam().kickoff->State, Role::Pass);
}

TEST_F(SceneTest, OnlyThePlayersTeamOutsideAPlayerVersusPlayerMatchMayCastSkills) {
    enterFixture();
    EXPECT_TRUE(ms->canCastSkill(player("LW")));
    EXPECT_FALSE(ms->canCastSkill(rival("ST")));
    // The flag is changed after entry, so canCastSkill has to read it at the time of the call.
    scene().isPVP = true;
    EXPECT_FALSE(ms->canCastSkill(player("LW")));
}

TEST_F(SceneTest, TheSkillPromptAnswersOnceByItsPolicyAndHidesTheSkipMeanwhile) {
    struct Case {
        m::SkillPolicy policy;
        bool tapped;
        double after;
    } cases[] = {
        {m::SkillPolicy::never(), false, 2},
        {m::SkillPolicy::always(), true, 0},
        {m::SkillPolicy::tapAfter(1.9), true, 1.9},
        {m::SkillPolicy::tapAfter(2.5), false, 2},  // too late: the ordinary shot has started
    };
    for (const Case& c : cases) {
        // From the second case on, the previous scene's agents have to go before another scene is
        // entered.
        if (root) root->remove();
        enter(m::readMatchInput(inputRecord()), m::MatchDebug::desktop(), {}, c.policy);
        int tapped = 0, failed = 0;
        double start = eng().time();
        double at = -1;
        // Exactly one of the two callbacks runs. Without a tap the failure comes at 2 seconds, so
        // a policy that taps at 1.9 succeeds and one that taps at 2.5 fails at 2.
        ms->prepareSkill([&] { ++tapped, at = eng().time(); }, [&] { ++failed, at = eng().time(); }, 1);
        EXPECT_FALSE(display->skipShown);
        // Three seconds outlast both the limit and the tap due at 2.5, so a second, late answer
        // would show in the counts.
        advance(3, 0.008);
        EXPECT_EQ(tapped, c.tapped ? 1 : 0);
        EXPECT_EQ(failed, c.tapped ? 0 : 1);
        // Time moves in frames of 0.008, so an answer may come up to one frame late; 0.009 adds a
        // little for rounding.
        EXPECT_NEAR(at - start, c.after, 0.009);
        EXPECT_TRUE(display->skipShown);
    }
}

TEST_F(SceneTest, ACutInStartedOverAnotherEndsItAndItsCompletionStillRunsOnce) {
    enterFixture();
    std::vector<std::string> done;
    cutIns->goal("leftgoal", {}, std::nullopt, [&] { done.push_back("goal"); });
    advance(0.5, 0.008);
    cutIns->cutScenes("halftime", [&] { done.push_back("halftime"); });
    // No frame has run since the replacement, so the goal's completion must have been called from
    // within cutScenes.
    EXPECT_EQ(done, (std::vector<std::string>{"goal"}));  // at once, when it is replaced
    // The half-time cut-in takes 19 / 12 seconds from its own start; 0.02 more covers two frames.
    advance(19.0 / 12 + 0.02, 0.008);
    EXPECT_EQ(done, (std::vector<std::string>{"goal", "halftime"}));
    // Waits on to show that neither completion runs a second time.
    advance(5, 0.008);
    EXPECT_EQ(done.size(), 2u);
    // An unknown name is refused before anything waits on it.
    EXPECT_THROW(cutIns->cutScenes("penalty", [] {}), velmora::ScriptError);
    EXPECT_THROW(cutIns->activeSkill("fireball", [] {}), velmora::ScriptError);
}

TEST_F(SceneTest, AGoalWhileHalfTimeIsDueKeepsItsPointAndItsEventBeforeTheSidesSwap) {
    enterFixture();
    kickOff();
    std::vector<std::optional<int>> changes;
    std::vector<std::array<int, 2>> scores;
    // The score is copied at each event, because the swap of sides later turns it round.
    match().evScoreChange.add([&](std::optional<int> side) {
        changes.push_back(side);
        scores.push_back(match().score);
    });
    stillLife(0, 0);
    // Nobody near the celebration spot: it ends with the camera, long before the goal's cut-in.
    for (const auto& r : match().team1->players()) r->setPosition(-1400, r->posY);
    // Controlling the ball and letting it go makes CF the last to have had it, so the goal is
    // entered under his name.
    ball().changeState(Ball::Controlled, &player("CF"));
    ball().changeState(Ball::Free);
    // Half time is already due when the goal falls, so the half-time cut-in replaces the goal's
    // while its point is still outstanding.
    match().prepareSecondHalf = true;
    match().goal(1);
    ASSERT_TRUE(until([&] { return match().half == 2; }, 10));
    EXPECT_EQ(changes, (std::vector<std::optional<int>>{1}));  // the replaced cut-in's point, at once
    ASSERT_TRUE(until([&] { return changes.size() == 2; }, 10));
    EXPECT_EQ(changes[1], std::nullopt);
    // Side 1 scores and the event reports 1:0; after the swap the same goal belongs to side 2, so
    // the second event, which names no side, reports 0:1.
    EXPECT_EQ(scores, (std::vector<std::array<int, 2>>{{1, 0}, {0, 1}}));
    EXPECT_EQ(playerTeam().records.goals.size(), 1u);
    EXPECT_EQ(playerTeam().records.goals[0].name, player("CF").name);
}

TEST_F(SceneTest, TheCameraStepsTowardItsTargetAndStopsShortOfItWithoutSnapping) {
    enterFixture();
    m::Camera& camera = ms->camera();
    // A followed ball would set the position too, so following is switched off while moveTo is
    // measured.
    camera.unfollow();
    camera.position = {0, 0};
    bool arrived = false;
    camera.moveTo({100, 0}, [&] { arrived = true; });
    int frames = 0;
    // The bound of 100 ends the loop if the camera never reports its arrival.
    while (!arrived && frames < 100) {
        // The local counter hides the fixture's method of the same name, hence the explicit this.
        this->frames(1);
        ++frames;
    }
    EXPECT_TRUE(arrived);
    EXPECT_DOUBLE_EQ(camera.position.x, 90);  // 6 steps of 15; 10 short, it stops where it is
    // Six frames move it from 0 to 90. The seventh finds 10 left, less than a step of 15, and
    // calls back without moving.
    EXPECT_EQ(frames, 7);
    camera.zoomIn([&] { arrived = false; });
    advance(0.15);
    // 0.85 lies halfway between full width and 0.7, so after 0.15 seconds about 816 is expected,
    // give or take 28.8.
    EXPECT_NEAR(camera.width, 960 * 0.85, 960 * 0.03);
    advance(0.2);
    // The zoom's callback clears the flag that the move had set, so false means the zoom has
    // ended.
    EXPECT_FALSE(arrived);
    EXPECT_DOUBLE_EQ(camera.width, 960 * 0.7);
    EXPECT_DOUBLE_EQ(camera.height, 640 * 0.7);
    camera.zoomReset();
    EXPECT_DOUBLE_EQ(camera.width, 960);
    // Following, it sits on the ball's screen point, floored.
    camera.follow(ball());
    ball().setPosition(1250, 400);
    // No frame runs after setPosition, so the camera must follow the ball at once and not on its
    // next update.
    EXPECT_EQ(camera.position, (m::Point{972, 157}));
}

TEST_F(SceneTest, TheSkipCompletesAScoreTheFixedWinnerLeadsAndMakesUpTheMissingGoals) {
    enterFixture();
    scene().result = {"win", "lose"};
    struct Case {
        int player, opponent;
        bool secondHalf;
    } cases[] = {{1, 0, false}, {0, 2, false}, {1, 0, true}, {2, 2, true}};
    for (const Case& c : cases) {
        // The made-up goals vary from call to call, so each case is repeated and checked against
        // ranges, not exact scores.
        for (int i = 0; i < 40; ++i) {
            // The player is on side 1 in the first half and on side 2 in the second. The match is
            // reused, so the teams are swapped only when they are not yet on the side the case
            // needs.
            if (c.secondHalf && match().playerSide() == 1) std::swap(match().team1, match().team2);
            if (!c.secondHalf && match().playerSide() == 2) std::swap(match().team1, match().team2);
            int side = match().playerSide();
            match().score[side - 1] = c.player;
            // With side 1 the player's index is 0 and the opponent's 1; with side 2 they are 1 and
            // 0.
            match().score[2 - side] = c.opponent;
            // The entries are refilled to agree with the score, since the completed record must
            // hold one entry per goal.
            playerTeam().records.goals.assign(static_cast<std::size_t>(c.player), {"阿力", "10:00"});
            opponentTeam().records.goals.assign(static_cast<std::size_t>(c.opponent), {"x", "20:00"});
            auto records = m::completeScore(match(), scene());
            int p = *records[0].score, o = *records[1].score;
            ASSERT_GT(p, o);
            ASSERT_GE(o, c.opponent);
            // A player in the lead gains at most two goals and stays ahead, so 1:0 gives him no
            // more than 3. Otherwise the opponent's score stands and the player ends one to three
            // above it, so 0:2 becomes 3:2, 4:2 or 5:2.
            if (c.player > c.opponent) {
                ASSERT_LE(p, c.player + 2);
            } else {
                ASSERT_GE(p, c.opponent + 1);
                ASSERT_LE(p, c.opponent + 3);
                ASSERT_EQ(o, c.opponent);
            }
            for (const auto& r : records) {
                ASSERT_EQ(r.goals.size(), static_cast<std::size_t>(*r.score));
            }
            // Made-up goals follow the recorded ones, their minutes never going back.
            int last = 1;
            // The recorded entries come first, so the made-up ones start at index c.player.
            for (std::size_t g = static_cast<std::size_t>(c.player); g < records[0].goals.size(); ++g) {
                const std::string& time = records[0].goals[g].time;
                std::size_t colon = time.find(':');
                ASSERT_NE(colon, std::string::npos) << time;
                ASSERT_EQ(time.size() - colon, 3u) << time;  // two-digit seconds
                int minute = std::stoi(time.substr(0, colon));
                int second = std::stoi(time.substr(colon + 1));
                ASSERT_GE(minute, last);
                ASSERT_LE(minute, 89);
                ASSERT_GE(second, 1);
                ASSERT_LE(second, 59);
                last = minute;
                bool known = false;
                // A formation need not fill every scorer position, so an empty one is passed over
                // before its name is read.
                for (const char* pos : m::kScorerPositions)
                    if (playerTeam().player(pos) && playerTeam().player(pos)->name == records[0].goals[g].name)
                        known = true;
                ASSERT_TRUE(known) << records[0].goals[g].name;
            }
        }
    }
}

}  // namespace

// A goal's entry comes with the goal, its point when its cut-in ends: a skip
// between the two counts that goal, whichever side scored it.
TEST_F(SceneTest, ASkipDuringAGoalsCutInCountsThatGoalSoEntriesEqualGoals) {
    struct Case {
        int player, opponent;  // before the goal
        bool playerScores;
        bool secondHalf;
    } cases[] = {
        {0, 0, false, false},  // the fixed loser's goal at 0:0, which the winner's made-up lead leaves standing
        {1, 1, false, false}, {1, 0, true, false}, {2, 0, false, true}, {0, 1, true, true},
    };
    for (const Case& c : cases) {
        freshKickOff();
        // Entry has already fixed a result of its own; it is overwritten so that the player is the
        // winner in each case.
        scene().result = {"win", "lose"};
        if (c.secondHalf) std::swap(match().team1, match().team2);
        int side = match().playerSide();
        match().score[side - 1] = c.player;
        match().score[2 - side] = c.opponent;
        playerTeam().records.goals.assign(static_cast<std::size_t>(c.player), {"阿力", "10:00"});
        opponentTeam().records.goals.assign(static_cast<std::size_t>(c.opponent), {"x", "20:00"});
        // 3 - side is the other side: 2 for 1, and 1 for 2.
        match().goal(c.playerScores ? side : 3 - side);
        ASSERT_EQ(match().score[0] + match().score[1], c.player + c.opponent) << "the cut-in runs";
        auto records = m::completeScore(match(), scene());
        int p = *records[0].score, o = *records[1].score;
        EXPECT_EQ(records[0].goals.size(), static_cast<std::size_t>(p)) << c.player << ":" << c.opponent;
        EXPECT_EQ(records[1].goals.size(), static_cast<std::size_t>(o)) << c.player << ":" << c.opponent;
        EXPECT_GT(p, o);
        // The goal under way counts toward the lower bounds. At 0:0 with the opponent scoring, he
        // ends with at least 1 and the player, who must win, with at least 2.
        EXPECT_GE(o, c.opponent + (c.playerScores ? 0 : 1));
        EXPECT_GE(p, c.player + (c.playerScores ? 1 : 0));
        // As the skip does, play stops; the cut-in's end adds nothing to the completed score.
        match().halt();
        auto completed = match().score;
        // Long enough for the interrupted cut-in to reach its end, where its point would otherwise
        // be added.
        advance(5);
        EXPECT_EQ(match().score, completed);
    }
}

// The skip stops play for good, also when a cut-in or the half-time banner
// under way would resume it at its end: no step, goal, score or end follows.
TEST_F(SceneTest, AfterASkipNothingPlaysOnWhateverCutInWasUnderWay) {
    for (const std::string what : {"throwin", "goalkick", "halftime", "goal"}) {
        freshKickOff();
        stillLife(0, 0);
        bool ended = false;
        match().evMatchEnd.add([&] { ended = true; });
        if (what == "throwin") match().outField(200, 1000);
        if (what == "goalkick") match().goalKick(1);
        if (what == "halftime") match().changeToSecondHalf();
        if (what == "goal") match().goal(1);
        // Lets the interruption get under way before the skip comes.
        frames(2);
        auto records = m::completeScore(match(), scene());
        match().halt();
        // The clock, score and trace are noted after the halt, so a difference eight seconds later
        // can only come from play that went on.
        auto clock = match().clockSteps();
        auto score = match().score;
        auto trace = scene().trace.entries();
        advance(8);
        EXPECT_EQ(match().clockSteps(), clock) << what;
        EXPECT_EQ(match().score, score) << what;
        EXPECT_EQ(scene().trace.entries(), trace) << what;
        EXPECT_FALSE(ended) << what;
        EXPECT_FALSE(ball().visible()) << what;
        EXPECT_TRUE(match().isEnded()) << what;
    }
}
