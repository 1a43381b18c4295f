// A whole match headless: "settings.offlinebattle" at the fixed seed, from
// scene entry to the final whistle (3,750 clock steps plus the steps of the
// frozen clock and the paused frames), with null ports, the skill policy
// never, frames of 1/60 s, the tables preloaded and the trace on, in the
// desktop configuration and with debugRole off.
// Budget: 25 ms a match (median, Release, pinned to one core).
//
// Then 1,000 seeded matches per configuration and skill policy, with their
// outcome rates as counters: player wins, 0:0, goals from no shot, skill goals.

#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "scripts/core/headlessMatch.hpp"

namespace {

namespace m = velmora::match;

struct Sample {
    Sample() {
        engine::resetAll();
        engine::files::setResRoot(std::string(VELMORA_SOURCE_DIR) + "/res");
        m::tables::get();
        text = *engine::files::read("res://settings/offlinebattle.json");
        // The seed and goal lines of thousands of matches are not what is measured.
        oldSink = engine::log::setSink([](std::string_view) {});
    }
    ~Sample() {
        engine::log::setSink(oldSink);
        engine::resetAll();
    }
    engine::log::Sink oldSink;
    m::MatchInput fresh() const { return m::readMatchInput(engine::json::parse(text), "settings.offlinebattle"); }
    std::string text;
};

m::MatchDebug configuration(bool debugRole) {
    m::MatchDebug c = m::MatchDebug::desktop();
    c.debugRole = debugRole;
    return c;
}

void BM_WholeMatchHeadless(benchmark::State& state) {
    Sample sample;
    m::HeadlessOptions o;
    o.record = false;
    o.stopAtMatchEnd = true;
    std::uint64_t steps = 0, clock = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m::MatchInput in = sample.fresh();
        state.ResumeTiming();
        m::HeadlessResult r =
            m::runHeadlessMatch(in, 5, configuration(state.range(0) != 0), m::SkillPolicy::never(), 1.0 / 60, o);
        benchmark::DoNotOptimize(r.traceHash);
        steps = r.steps;
        clock = r.clockSteps;
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["clock steps"] = static_cast<double>(clock);
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) ? "desktop configuration" : "debugRole off");
}
BENCHMARK(BM_WholeMatchHeadless)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(20)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_ThousandSeededMatches(benchmark::State& state) {
    Sample sample;
    bool debugRole = state.range(0) != 0;
    bool always = state.range(1) != 0;
    constexpr int kMatches = 1000;
    int wins = 0, goalless = 0, goals = 0, noShotGoals = 0, skillGoals = 0, restarts = 0;
    for (auto _ : state) {
        for (int seed = 1; seed <= kMatches; ++seed) {
            m::MatchInput in = sample.fresh();
            m::HeadlessOptions o;
            o.record = false;
            o.keepTraceText = true;
            o.stopAtMatchEnd = true;
            m::HeadlessResult r =
                m::runHeadlessMatch(in, static_cast<std::uint64_t>(seed), configuration(debugRole),
                                    always ? m::SkillPolicy::always() : m::SkillPolicy::never(), 1.0 / 60, o);
            wins += r.score.first > r.score.second;
            goalless += r.score.first == 0 && r.score.second == 0;
            std::istringstream lines(r.traceText);
            for (std::string line; std::getline(lines, line);) {
                if (line.find(" restart ") != std::string::npos && line.find("kickoff") == std::string::npos)
                    ++restarts;
                if (line.find(" goal ") == std::string::npos) continue;
                ++goals;
                noShotGoals += line.find(" noshot ") != std::string::npos;
                skillGoals += line.find(" skill ") != std::string::npos;
            }
        }
    }
    double n = kMatches;
    state.counters["player wins"] = wins / n;
    state.counters["0:0"] = goalless / n;
    state.counters["goals/match"] = goals / n;
    state.counters["no-shot goals"] = goals ? static_cast<double>(noShotGoals) / goals : 0;
    state.counters["skill goals"] = goals ? static_cast<double>(skillGoals) / goals : 0;
    state.counters["set pieces/match"] = restarts / n;
    state.SetLabel(std::string(debugRole ? "desktop" : "debugRole off") +
                   (always ? ", skill always" : ", skill never"));
}
BENCHMARK(BM_ThousandSeededMatches)->ArgsProduct({{1, 0}, {0, 1}})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
