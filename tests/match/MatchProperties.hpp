#pragma once
// What must hold in every whole match, checked over many seeds: in the test
// suite over a few hundred, in the benchmark program over thousands. A
// match is read back from its trace; a skip is made on a second run of the
// same seed and its completion checked.
//
// The checks:
//   - the final whistle comes;
//   - a strike the steering decided as a goal scores (unless the final
//     whistle comes while it flies), and one decided to miss does not;
//   - the side fixed to win ends strictly ahead, unless it never struck a
//     shot (the steering acts on shots) or the side fixed to lose scored a
//     skill goal (only the player's skill shots can turn a fixed loss around);
//   - from the half-time whistle to the second half's kick-off nobody
//     shoots, passes, scores or starts any state but waiting (and the
//     kick-off taker's);
//   - after a skip each team's goal entries equal its goals, the side fixed
//     to win is strictly ahead and no side lost a goal.

#include <cstdint>
#include <string>
#include <vector>

#include "scripts/core/headlessMatch.hpp"

namespace matchtest {

struct PropertyTally {
    int matches = 0, unended = 0;
    int steeredStrikes = 0, steeredGoals = 0, steeredMissed = 0, steeredAtWhistle = 0;
    int missStrikes = 0, missesScored = 0;
    int winnerChecks = 0, winnerNotAhead = 0, winnerWithoutStrike = 0;
    int halfTimes = 0, playUnderBanner = 0;
    int skips = 0, skipsInGoalCutIn = 0, skipFaults = 0;
    std::vector<std::string> faults;  // the first few, each with its seed

    int faultCount() const {
        return unended + steeredMissed + missesScored + winnerNotAhead + playUnderBanner + skipFaults;
    }
    void fault(std::uint64_t seed, const std::string& what);
};

// The input of a seed in the property runs, by the seed modulo 4: the test
// fixture's 433 against a 442 with skills on several footballers; the
// desktop sample with a toss deciding the result; the desktop sample; the
// decided sample, won or lost by the server's verdict in turn.
velmora::match::MatchInput propertyInput(std::uint64_t seed);

// Checks the trace of a whole match (run with its trace text kept).
void checkTrace(std::uint64_t seed, const velmora::match::HeadlessResult& r, PropertyTally& tally);

// Plays the seed's match a second time up to a skip and checks the skip's
// completion: for an even seed at the first frame after its skip time at
// which a goal's cut-in is running (none when no goal comes after it), for
// an odd seed at its skip time.
void checkSkip(std::uint64_t seed, const velmora::match::MatchDebug& config, velmora::match::SkillPolicy policy,
               PropertyTally& tally);

// Both of the above for one seed.
void checkSeed(std::uint64_t seed, const velmora::match::MatchDebug& config, velmora::match::SkillPolicy policy,
               PropertyTally& tally);

// One line of the counts, for reading.
std::string describe(const PropertyTally& tally);

}  // namespace matchtest
