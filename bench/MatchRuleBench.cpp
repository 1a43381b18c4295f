// The match's per-step share of position rules and zone tests: every one of
// the 22 footballers asks his rule for a target and tests his attack and
// defence zones once per step, with the ball moving and possession changing.
// Budget: 3 µs a step (median, Release, one core) over 10,000 steps.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/stableAgent.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"

namespace {

namespace m = velmora::match;

// Two teams of the packaged tables, 433 against 442, with a free ball.
struct Pitch {
    Pitch() {
        engine::resetAll();
        engine::files::setResRoot(std::string(VELMORA_SOURCE_DIR) + "/res");
        auto base = engine::Engine::get().root()->newAgent();
        stable = velmora::newStableAgent(base);
        scene = std::make_unique<m::Scene>(engine::Engine::get().root(), base, stable->newAgent(), m::tables::get());
        scene->ball = m::Ball::createBall(*scene);
        home = team(433, 1);
        away = team(442, 2);
        home->rivalTeam = away.get();
        away->rivalTeam = home.get();
    }
    ~Pitch() {
        home.reset();
        away.reset();
        scene.reset();
        engine::resetAll();
    }
    std::shared_ptr<m::Team> team(int formation, int side) {
        auto& input = side == 1 ? player : enemys;
        input.formationID = formation;
        input.roles.resize(11);
        for (std::size_t i = 0; i < 11; ++i) input.roles[i].id = 3011000 + static_cast<std::int64_t>(i);
        return m::Team::createTeam(*scene, {side, formation, &scene->tables->formationOf(formation), &input});
    }
    // The ball runs a loop over the pitch; possession changes every 50 steps.
    void moveBall(int step) {
        double t = (step % 400) / 400.0;
        double x = -1400 + 2800 * (t < 0.5 ? 2 * t : 2 - 2 * t);
        double y = -900 + 1800 * ((step % 130) / 130.0);
        scene->ball->setPosition(x, y);
        if (step % 50 == 0) {
            const auto& players = (step / 50) % 2 ? home->players() : away->players();
            scene->ball->changeState(m::Ball::Controlled, players[(step / 100) % 11].get());
            scene->ball->changeState(m::Ball::Free);
        }
    }
    velmora::StableAgent::Ptr stable;
    std::unique_ptr<m::Scene> scene;
    m::TeamInput player, enemys;
    std::shared_ptr<m::Team> home, away;
};

void BM_RuleTargetsAndZoneTests(benchmark::State& state) {
    Pitch pitch;
    int step = 0;
    for (auto _ : state) {
        pitch.moveBall(step++);
        for (m::Role* r : pitch.scene->rolesMap) {
            m::Point p = r->positionRule()->getTarget(*pitch.scene, *r);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(r->isInAtkAlertArea());
            benchmark::DoNotOptimize(r->isInDefAlertArea());
        }
    }
    state.SetLabel("per step, 22 footballers");
}
BENCHMARK(BM_RuleTargetsAndZoneTests)
    ->Iterations(10000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Whole steps of the fixed-step agent with everyone running by his rule and
// both ball monitors on: the step order, movements, energy and the monitors.
void BM_StepsOfPlayByRules(benchmark::State& state) {
    Pitch pitch;
    pitch.home->start();
    pitch.away->start();
    int step = 0;
    for (auto _ : state) {
        pitch.moveBall(step++);
        for (m::Role* r : pitch.scene->rolesMap)
            if (r->State != m::Role::MoveForward) r->changeState(m::Role::MoveForward);
        engine::Engine::get().frame(0.016);
    }
    // One fixed step a frame, as the label says.
    state.counters["steps/frame"] =
        static_cast<double>(pitch.scene->steps.steps()) / static_cast<double>(state.iterations());
    state.SetLabel("per step, 22 footballers");
}
BENCHMARK(BM_StepsOfPlayByRules)
    ->Iterations(10000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
