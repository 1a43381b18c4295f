// What must hold in every match, over 1,000 seeds per configuration (the
// desktop one and debugRole off) and skill policy (never, always): each seed
// plays its whole match, checked from its trace, and a second time up to a
// skip, whose completion is checked (tests/match/MatchProperties.hpp).
// The counts of each check are the counters; a fault ends the run with the
// first ones as its error.

#include <benchmark/benchmark.h>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "match/MatchProperties.hpp"

namespace {

namespace m = velmora::match;

void BM_MatchProperties(benchmark::State& state) {
    engine::resetAll();
    engine::files::setResRoot(std::string(VELMORA_SOURCE_DIR) + "/res");
    m::tables::get();
    auto oldSink = engine::log::setSink([](std::string_view) {});
    m::MatchDebug config = m::MatchDebug::desktop();
    config.debugRole = state.range(0) != 0;
    m::SkillPolicy policy = state.range(1) ? m::SkillPolicy::always() : m::SkillPolicy::never();
    constexpr int kSeeds = 1000;
    matchtest::PropertyTally t;
    for (auto _ : state)
        for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) matchtest::checkSeed(seed, config, policy, t);
    engine::log::setSink(oldSink);
    engine::resetAll();
    state.counters["matches"] = t.matches;
    state.counters["unended"] = t.unended;
    state.counters["steered strikes"] = t.steeredStrikes;
    state.counters["steered goals"] = t.steeredGoals;
    state.counters["steered at whistle"] = t.steeredAtWhistle;
    state.counters["steered missed"] = t.steeredMissed;
    state.counters["miss strikes"] = t.missStrikes;
    state.counters["misses scored"] = t.missesScored;
    state.counters["winner checks"] = t.winnerChecks;
    state.counters["winner not ahead"] = t.winnerNotAhead;
    state.counters["winner never struck"] = t.winnerWithoutStrike;
    state.counters["half times"] = t.halfTimes;
    state.counters["banner play"] = t.playUnderBanner;
    state.counters["skips"] = t.skips;
    state.counters["skips in cut-in"] = t.skipsInGoalCutIn;
    state.counters["unsound skips"] = t.skipFaults;
    state.SetLabel(std::string(config.debugRole ? "desktop" : "debugRole off") +
                   (state.range(1) ? ", skill always" : ", skill never"));
    if (t.faultCount() > 0) state.SkipWithError(matchtest::describe(t).c_str());
}
BENCHMARK(BM_MatchProperties)->ArgsProduct({{1, 0}, {0, 1}})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
