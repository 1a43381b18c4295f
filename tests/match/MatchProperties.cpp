/*
 * Plays seeded headless matches and counts what a sound match must not show, adding to the
 * caller's tally so that one tally can sum many seeds. The input, the skip time and the kind of
 * skip all follow from the seed, which is why each kept message names it. A finished match is
 * judged from its trace text, read line by line with a little state carried between lines. A skip
 * is judged inside a separate run, by a frame callback that completes the score and then has the
 * run stopped.
 */
#include "match/MatchProperties.hpp"

#include <map>
#include <optional>
#include <sstream>

#include "match/InputRecord.hpp"
#include "match/Samples.hpp"
#include "scripts/core/skip.hpp"

namespace matchtest {

namespace m = velmora::match;

namespace {
// Caps the messages, not the counters: a tally with 30 faults still counts 30 but lists the first
// eight.
constexpr std::size_t kFaultsKept = 8;

struct Line {
    std::string text, step, kind;
    std::vector<std::string> fields;
};

// Splits at whitespace into step, draws, kind and the rest. The draws are read and dropped, so
// field 0 is the first word after the kind: in "812 40 goal 1 2 CF skill" field 1 is the team "2"
// and field 3 the cause "skill".
Line parse(const std::string& text) {
    Line l{text, {}, {}, {}};
    std::istringstream in(text);
    std::string draws;
    in >> l.step >> draws >> l.kind;
    for (std::string f; in >> f;) l.fields.push_back(f);
    return l;
}

// A field the line lacks reads as an empty string, so a short line matches no comparison instead
// of being read past its end. The static keeps the returned reference valid.
const std::string& field(const Line& l, std::size_t i) {
    static const std::string none;
    return i < l.fields.size() ? l.fields[i] : none;
}

// The first line that tells how a strike ended.
bool endsAStrike(const std::string& kind) {
    // A new strike also ends the one before it, which then counts as not scored.
    return kind == "goal" || kind == "restart" || kind == "half" || kind == "end" || kind == "strike";
}
}  // namespace

void PropertyTally::fault(std::uint64_t seed, const std::string& what) {
    if (faults.size() < kFaultsKept) faults.push_back("seed " + std::to_string(seed) + ": " + what);
}

m::MatchInput propertyInput(std::uint64_t seed) {
    switch (seed % 4) {
        case 0: return m::readMatchInput(inputRecord());
        case 1: {
            m::MatchInput in = sampleInput("offlinebattle");
            in.enemys.power = 400;  // a toss decides
            return in;
        }
        case 2: return sampleInput("offlinebattle");
        default: {
            m::MatchInput in = sampleInput("offlinebattle_pvp");
            // Seeds 3, 11, 19 give 1.0 and seeds 7, 15, 23 give 0.0, since seed / 4 is even for
            // the former and odd for the latter.
            in.win = (seed / 4) % 2 ? 0.0 : 1.0;
            return in;
        }
    }
}

void checkTrace(std::uint64_t seed, const m::HeadlessResult& r, PropertyTally& t) {
    ++t.matches;
    // A match without an end is still read to its last line, so one match can add several faults.
    if (!r.ended) {
        ++t.unended;
        t.fault(seed, "no final whistle");
    }
    std::map<std::string, std::string> steerOf;  // by team and position, the last shot's decision
    std::optional<Line> flying;                  // a decided strike not yet ended
    std::string flyingSteer;
    bool banner = false;  // from the half-time whistle to the second half's kick-off
    // The result is the player's, and the player is team 1; 3 - loserTeam is therefore the team
    // fixed to win.
    int loserTeam = r.result[0] == "win" ? 2 : 1;
    bool loserSkillGoal = false, winnerStruck = false;
    std::istringstream lines(r.traceText);
    for (std::string text; std::getline(lines, text);) {
        Line l = parse(text);
        // Must come before the branch that stores a new strike: a strike line would otherwise end
        // itself at once.
        if (flying && endsAStrike(l.kind)) {
            bool scored = l.kind == "goal";
            if (flyingSteer == "goal") {
                if (scored) {
                    ++t.steeredGoals;
                } else if (l.kind == "end") {
                    ++t.steeredAtWhistle;
                } else {
                    ++t.steeredMissed;
                    t.fault(seed, "a strike decided as a goal missed: " + flying->text + " / " + l.text);
                }
            } else if (scored) {
                ++t.missesScored;
                t.fault(seed, "a strike decided to miss scored: " + flying->text + " / " + l.text);
            }
            flying.reset();
        }
        if (l.kind == "shot") {
            // A later shot by the same footballer overwrites his earlier decision, so a strike is
            // matched with his latest one.
            steerOf[field(l, 0) + " " + field(l, 1)] = field(l, 4);
        } else if (l.kind == "strike") {
            if (field(l, 0) == std::to_string(3 - loserTeam)) winnerStruck = true;
            // A strike with no shot before it gets an empty decision here and, like a rolled one,
            // is not followed to its end.
            std::string steer = steerOf[field(l, 0) + " " + field(l, 1)];
            if (steer == "goal") ++t.steeredStrikes;
            if (steer == "miss") ++t.missStrikes;
            if (steer == "goal" || steer == "miss") {
                flying = l;
                flyingSteer = steer;
            }
        } else if (l.kind == "goal" && field(l, 3) == "skill" && field(l, 1) == std::to_string(loserTeam)) {
            loserSkillGoal = true;
        }
        // A second chain of its own, because the shot, strike and goal lines handled above must
        // also be tested against the banner.
        if (l.kind == "half") {
            ++t.halfTimes;
            banner = true;
        } else if (l.kind == "restart" && field(l, 0) == "kickoff") {
            banner = false;
        } else if (banner) {
            bool acts = l.kind == "shot" || l.kind == "strike" || l.kind == "pass" || l.kind == "skill" ||
                        l.kind == "prompt" || l.kind == "goal";
            // Waiting, and the kick-off's taker waiting for it.
            if (l.kind == "role") acts = field(l, 2) != "1" && field(l, 2) != "15";
            if (acts) {
                ++t.playUnderBanner;
                t.fault(seed, "play under the half-time banner: " + l.text);
                banner = false;  // once a match
            }
        }
    }
    // The steering acts on shots: a side fixed to win that never struck one is left to play.
    if (loserSkillGoal) return;
    // These matches, and those left above for a loser's skill goal, never reach winnerChecks, so
    // that count can be lower than the matches played.
    if (!winnerStruck) {
        ++t.winnerWithoutStrike;
        return;
    }
    ++t.winnerChecks;
    // A draw fails for both results: at 1:1 neither side is ahead.
    bool ahead = r.result[0] == "win" ? r.score.first > r.score.second : r.score.second > r.score.first;
    if (!ahead) {
        ++t.winnerNotAhead;
        t.fault(seed, "the side fixed to win is not ahead: " + std::to_string(r.score.first) + ":" +
                          std::to_string(r.score.second) + " for a player fixed to " + r.result[0]);
    }
}

void checkSkip(std::uint64_t seed, const m::MatchDebug& config, m::SkillPolicy policy, PropertyTally& t) {
    m::MatchInput in = propertyInput(seed);
    bool inCutIn = seed % 2 == 0;
    // Spreads the skips over steps 200 to 3599, either side of half time: seed 1 gives 200 + 1119
    // = 1319, seed 2 gives 200 + 2238 = 2438.
    std::uint64_t at = 200 + seed * 7919 % 3400;  // clock steps
    bool done = false;
    m::HeadlessOptions o;
    o.record = false;
    o.maxSeconds = 600;
    o.stopWhen = [&](m::MatchScene&) { return done; };
    o.onFrame = [&](m::MatchScene& ms) {
        m::Match& match = ms.match();
        if (done || match.isEnded() || match.clockSteps() < at) return;
        const m::Team& mine = match.playerTeam();
        const m::Team& theirs = match.opponentTeam();
        std::size_t entries = mine.getRecords().goals.size() + theirs.getRecords().goals.size();
        std::size_t goals = static_cast<std::size_t>(match.score[0] + match.score[1]);
        // A goal's entry comes with the goal, its point when its cut-in ends.
        bool goalCutIn = entries > goals;
        // Even seeds let frames pass until a cut-in runs. Odd seeds skip at once and may still
        // land in a cut-in by chance, which is counted below as well.
        if (inCutIn && !goalCutIn) return;
        done = true;
        // The goals and the result are read before the score is completed, so that the check
        // compares against the state at the moment of the skip.
        auto before = ms.playerGoals();
        std::string result = ms.scene().result[0];
        auto records = m::completeScore(match, ms.scene());
        match.halt();
        ++t.skips;
        t.skipsInGoalCutIn += goalCutIn;
        // A missing score becomes -1, which no number of entries can equal, so it is reported as
        // unsound.
        int p = records[0].score.value_or(-1), q = records[1].score.value_or(-1);
        std::ostringstream what;
        what << "skip at " << match.clockText() << (goalCutIn ? " during a goal's cut-in" : "") << ": before "
             << before.first << ":" << before.second << " after " << p << ":" << q << " for a player fixed to "
             << result << ", entries " << records[0].goals.size() << "/" << records[1].goals.size();
        // With 1:1 before and a player fixed to win, 2:1 with two entries and one is sound; 1:1 is
        // not, nor is 2:0, which takes a goal away.
        bool sound = static_cast<int>(records[0].goals.size()) == p && static_cast<int>(records[1].goals.size()) == q &&
                     (result == "win" ? p > q : q > p) && p >= before.first && q >= before.second;
        if (!sound) {
            ++t.skipFaults;
            t.fault(seed, what.str());
        }
    };
    m::runHeadlessMatch(in, seed, config, policy, 1.0 / 60, o);
}

void checkSeed(std::uint64_t seed, const m::MatchDebug& config, m::SkillPolicy policy, PropertyTally& t) {
    m::MatchInput in = propertyInput(seed);
    m::HeadlessOptions o;
    o.record = false;
    // checkTrace reads the match from this text, so it has to be kept.
    o.keepTraceText = true;
    o.stopAtMatchEnd = true;
    o.maxSeconds = 600;
    checkTrace(seed, m::runHeadlessMatch(in, seed, config, policy, 1.0 / 60, o), t);
    checkSkip(seed, config, policy, t);
}

std::string describe(const PropertyTally& t) {
    std::ostringstream out;
    out << t.matches << " matches (" << t.unended << " without a final whistle): steered strikes " << t.steeredStrikes
        << " (goals " << t.steeredGoals << ", missed " << t.steeredMissed << ", at the whistle " << t.steeredAtWhistle
        << "), strikes decided to miss " << t.missStrikes << " (scored " << t.missesScored << "), winner checks "
        << t.winnerChecks << " (not ahead " << t.winnerNotAhead << "; " << t.winnerWithoutStrike
        << " fixed winners never struck a shot), half times " << t.halfTimes << " (play under the banner "
        << t.playUnderBanner << "), skips " << t.skips << " (in a goal's cut-in " << t.skipsInGoalCutIn << ", unsound "
        << t.skipFaults << ")";
    // The kept messages follow the counts, each on an indented line of its own.
    for (const std::string& f : t.faults) out << "\n  " << f;
    return out.str();
}

}  // namespace matchtest
