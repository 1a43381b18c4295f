// Whole headless matches over many seeds, in both configurations and with
// the skill policies never and always, checked step by step against what
// must hold in any match, and skips made during play and during goals'
// cut-ins. Thousands of seeds run in the benchmark program
// (bench/MatchPropertyBench.cpp); here a few hundred keep the suite quick.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <tuple>

#include "match/MatchProperties.hpp"
#include "match/Samples.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/headlessMatch.hpp"
#include "scripts/core/skip.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace m = velmora::match;
using m::Ball;
using m::Role;

constexpr int kSeedsPerRun = 20;
constexpr int kSkipSeedsPerRun = 10;
constexpr double kFootballerMargin = 500;  // a goalkeeper's missed dive can carry him far behind his line
// A ball is found outside within one step of a line and still moves that step: two steps of a shot.
constexpr double kBallMargin = 2 * 1500 * 0.016;
constexpr int kStillBound = 125;  // steps (2 s) a dead ball may lie on the pitch in play

struct Params {
    bool debugRole;
    bool always;
    int chunk;
};

class PropertyTest : public testsupport::EngineFixture, public ::testing::WithParamInterface<Params> {
protected:
    // What one match's checks found; empty when all held.
    std::string play(std::uint64_t seed);
};

bool finite(double v) { return std::isfinite(v); }

std::string PropertyTest::play(std::uint64_t seed) {
    const Params& p = GetParam();
    // Both samples' teams play, and the fixture's 433 against 442 with skills on several footballers.
    m::MatchInput in = matchtest::propertyInput(seed);
    m::MatchDebug config = m::MatchDebug::desktop();
    config.debugRole = p.debugRole;
    std::ostringstream fault;
    auto fail = [&](const std::string& what) {
        if (fault.tellp() == 0) fault << "seed " << seed << ": " << what;
    };
    int ends = 0;
    int goalEvents[2] = {0, 0};  // by initial team index
    std::uint64_t lastClock = 0;
    int lastHalf = 1;
    int goalsSeen[2] = {0, 0};
    int still = 0;
    m::StepOrder::Slot check;
    m::MatchScene* live = nullptr;
    m::HeadlessOptions o;
    o.keepTraceText = true;
    o.maxSeconds = 600;
    o.onEnter = [&](m::MatchScene& ms) {
        live = &ms;
        m::Match& match = ms.match();
        match.evMatchEnd.add([&] { ++ends; });
        match.evScoreChange.add([&](std::optional<int> side) {
            if (side) ++goalEvents[match.teamOn(*side).initIndex - 1];
        });
        check = ms.scene().steps.slot(m::StepOrder::Phase::Energy);
        check.install([&](double, double) {
            m::Scene& s = live->scene();
            m::Match& mt = live->match();
            if (mt.clockSteps() < lastClock) fail("the clock went back");
            lastClock = mt.clockSteps();
            if (mt.half < lastHalf) fail("the half went back");
            lastHalf = mt.half;
            if (mt.half == 2 && mt.isEnded() == false && lastClock < 1875) fail("half time before 45:00");
            auto [mine, theirs] = live->playerGoals();
            if (mine < goalsSeen[0] || theirs < goalsSeen[1]) fail("goals went down");
            goalsSeen[0] = mine;
            goalsSeen[1] = theirs;
            Ball& b = *s.ball;
            if (!finite(b.posX()) || !finite(b.posY()) || !finite(b.posZ())) fail("the ball is not a number");
            bool inPitch =
                std::abs(b.posX()) <= m::kHalfLength + kBallMargin && std::abs(b.posY()) <= m::kHalfWidth + kBallMargin;
            bool inGoal = std::abs(b.posX()) < 1566 && std::abs(b.posY()) < 105;
            if (!inPitch && !inGoal) {
                std::ostringstream at;
                at << "the ball left the pitch by more than a step: (" << b.posX() << ", " << b.posY() << ") state "
                   << b.getState() << (b.moving() ? " moving" : "") << " at step " << s.steps.steps();
                fail(at.str());
            }
            if ((b.getState() == Ball::Controlled) != (b.getMaster() != nullptr))
                fail("ball state 2 and master disagree");
            if (mt.team1->haveBall && mt.team2->haveBall) fail("both teams have the ball");
            bool lying = (b.getState() == Ball::Dead || b.getState() == Ball::Caught) && !b.moving() && b.insidePitch();
            bool inPlay = !s.rtAgent->paused() && !mt.isEnded() && !mt.isGoal && mt.state == "init";
            still = lying && inPlay ? still + 1 : 0;
            if (still > kStillBound) fail("a dead ball lies on the pitch in play");
            for (m::Role* r : s.rolesMap) {
                if (!finite(r->posX) || !finite(r->posY) || !finite(r->energy)) fail(r->index + " is not a number");
                if (std::abs(r->posX) > m::kHalfLength + kFootballerMargin ||
                    std::abs(r->posY) > m::kHalfWidth + kFootballerMargin)
                    fail(r->index + " ran off the pitch");
                if (r->energy < 0) fail(r->index + " has negative energy");
            }
        });
    };
    m::HeadlessResult r = m::runHeadlessMatch(
        in, seed, config, p.always ? m::SkillPolicy::always() : m::SkillPolicy::never(), 1.0 / 60, o);
    check = {};
    if (!r.ended) fail("no final whistle within the bound");
    if (ends != 1) fail("the match ended " + std::to_string(ends) + " times");
    if (lastHalf != 2) fail("no second half");
    int score[2] = {r.score.first, r.score.second};
    int shotGoals[2] = {0, 0}, goalLines[2] = {0, 0};
    bool allSteered = true;
    std::istringstream lines(r.traceText);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::uint64_t step, draws;
        std::string kind;
        f >> step >> draws >> kind;
        if (kind == "shot") {
            int team, d;
            std::string pos, result, steer;
            f >> team >> pos >> result >> d >> steer;
            std::string want = result == "win" && d < 2 ? "goal" : result == "lose" && d > -2 ? "miss" : "roll";
            if (steer != want) fail("steering: " + line);
        } else if (kind == "goal") {
            int side, team;
            std::string scorer, cause;
            f >> side >> team >> scorer >> cause;
            ++goalLines[team - 1];
            if (cause != "noshot") ++shotGoals[team - 1];
            if (cause != "steered") allSteered = false;
        }
    }
    for (int t = 0; t < 2; ++t) {
        const m::MatchRecord& rec = r.records[static_cast<std::size_t>(t)];
        if (goalEvents[t] != score[t]) fail("goal events and the score disagree");
        if (goalLines[t] != score[t]) fail("traced goals and the score disagree");
        if (static_cast<int>(rec.goals.size()) != score[t]) fail("goal entries and the score disagree");
        if (rec.score != score[t]) fail("the record's score is not its team's");
        if (rec.shoot < 0 || rec.steal < 0 || rec.foul < 0 || rec.corner < 0) fail("a negative statistic");
        if (rec.shoot < shotGoals[t]) fail("more goals from shots than shots");
    }
    if (!p.always && allSteered) {
        int winner = r.result[0] == "win" ? 0 : 1;
        if (score[1 - winner] > std::max(0, score[winner] - 1)) fail("the fixed loser scored too much");
    }
    // Steered strikes, the fixed winner, the half-time banner.
    matchtest::PropertyTally tally;
    matchtest::checkTrace(seed, r, tally);
    if (tally.faultCount()) fail(tally.faults.front());
    return fault.str();
}

TEST_P(PropertyTest, WholeMatchesKeepEveryInvariant) {
    const Params& p = GetParam();
    for (int i = 0; i < kSeedsPerRun; ++i) {
        auto seed = static_cast<std::uint64_t>(1000 * p.chunk + i + 1);
        std::string fault = play(seed);
        EXPECT_EQ(fault, "") << (p.debugRole ? "desktop" : "debugRole off") << (p.always ? ", always" : ", never");
    }
}

TEST_P(PropertyTest, SkipsInPlayAndDuringGoalCutInsLeaveEntriesEqualToGoalsAndTheWinnerAhead) {
    const Params& p = GetParam();
    m::MatchDebug config = m::MatchDebug::desktop();
    config.debugRole = p.debugRole;
    matchtest::PropertyTally tally;
    for (int i = 0; i < kSkipSeedsPerRun; ++i) {
        auto seed = static_cast<std::uint64_t>(1000 * p.chunk + i + 1);
        matchtest::checkSkip(seed, config, p.always ? m::SkillPolicy::always() : m::SkillPolicy::never(), tally);
    }
    EXPECT_EQ(tally.faultCount(), 0) << matchtest::describe(tally);
    EXPECT_GT(tally.skipsInGoalCutIn, 0) << matchtest::describe(tally);
}

std::vector<Params> allParams() {
    std::vector<Params> out;
    for (bool debugRole : {true, false})
        for (bool always : {false, true})
            for (int chunk = 0; chunk < 5; ++chunk) out.push_back({debugRole, always, chunk});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, PropertyTest, ::testing::ValuesIn(allParams()),
                         [](const ::testing::TestParamInfo<Params>& i) {
                             return std::string(i.param.debugRole ? "Desktop" : "Rolled") +
                                    (i.param.always ? "Always" : "Never") + std::to_string(i.param.chunk);
                         });

// Whole matches in which each fault was first seen: a strike decided as a
// goal turned into a goal kick (seed 50, debugRole off: from a sharp angle
// near a post), a strike under the half-time banner (seed 46, desktop), a
// skip during a goal's cut-in that left three scorers beside two goals
// (seed 2, desktop).
class FaultSeedsTest : public testsupport::EngineFixture {};

TEST_F(FaultSeedsTest, TheMatchesThatShowedTheFaultsNowPlaySoundly) {
    struct Case {
        std::uint64_t seed;
        bool debugRole;
        bool skip;
    } cases[] = {{50, false, false}, {46, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        m::MatchDebug config = m::MatchDebug::desktop();
        config.debugRole = c.debugRole;
        matchtest::PropertyTally tally;
        if (c.skip) {
            matchtest::checkSkip(c.seed, config, m::SkillPolicy::never(), tally);
            EXPECT_EQ(tally.skipsInGoalCutIn, 1) << c.seed;
        } else {
            m::MatchInput in = matchtest::propertyInput(c.seed);
            m::HeadlessOptions o;
            o.keepTraceText = true;
            matchtest::checkTrace(c.seed, m::runHeadlessMatch(in, c.seed, config, m::SkillPolicy::never(), 1.0 / 60, o),
                                  tally);
            EXPECT_GT(tally.steeredStrikes, 0) << c.seed;
        }
        EXPECT_EQ(tally.faultCount(), 0) << matchtest::describe(tally);
    }
}

// The skip's completion at the end of whole matches: the winner strictly ahead, nobody loses a goal.
class SkipPropertyTest : public testsupport::EngineFixture {};

TEST_F(SkipPropertyTest, TheCompletedScoreAlwaysLeavesTheFixedWinnerAhead) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        m::MatchInput in = matchtest::sampleInput("offlinebattle");
        in.enemys.power = seed % 2 ? 600 : 100;
        std::optional<std::array<m::MatchRecord, 2>> done;
        std::pair<int, int> before;
        std::string result;
        m::HeadlessOptions o;
        o.stopAtMatchEnd = true;
        o.maxSeconds = 600;
        o.onFrame = [&](m::MatchScene& ms) {
            // Skipped at a time that differs from seed to seed, once.
            if (done || ms.match().clockSteps() < 300 + 150 * seed) return;
            before = ms.playerGoals();
            result = ms.scene().result[0];
            done = m::completeScore(ms.match(), ms.scene());
        };
        m::runHeadlessMatch(in, seed, m::MatchDebug::desktop(), m::SkillPolicy::never(), 1.0 / 60, o);
        ASSERT_TRUE(done) << seed;
        int p = *(*done)[0].score, q = *(*done)[1].score;
        EXPECT_GE(p, before.first) << seed;
        EXPECT_GE(q, before.second) << seed;
        EXPECT_TRUE(result == "win" ? p > q : q > p) << seed;
        for (const auto& rec : *done) EXPECT_EQ(rec.goals.size(), static_cast<std::size_t>(*rec.score)) << seed;
    }
}

}  // namespace
