// One frame of each live mini-game during play on the offscreen renderer at
// 960 x 640 (the step of the agents and the walk of the stages): shooting
// and goalkeeping with the cursor swinging, the sprint running with the
// button held, dribbling and tackling with the marker running. No goal
// beyond a frame: a check that nothing is accidentally quadratic.

#include <benchmark/benchmark.h>

#include "HeadlessBench.hpp"

#include <chrono>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/clubGames/roulettetrain.hpp"
#include "scripts/ui/clubGames/speedtrain.hpp"
#include "scripts/ui/clubGames/stealtrain.hpp"
#include "scripts/uiManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Opens the game, plays past its countdown (and `into` seconds more), then times single frames.
void gameFrame(benchmark::State& state, const char* name, double into, bool hold = false) {
    engine::log::Sink oldSink;
    auto renderer = benchsupport::openHeadlessBench(state, oldSink);
    if (!renderer) return;
    velmora::sysfonts::load();
    velmora::global::load();
    auto& eng = engine::Engine::get();
    auto agent = eng.root()->newAgent();
    auto game = velmora::uiManager::newUI(agent, engine::Value(), engine::Value(name));
    game->show({});
    Clock::time_point drawn;
    eng.setDrawHook([&drawn] {
        velmora::display_ex::drawStages();
        drawn = Clock::now();
    });
    eng.frames(static_cast<int>((2.8 + into) * 60), 1.0 / 60);
    if (hold)
        if (auto s = velmora::clubGames::speedtrain::current()) s->press(true);
    for (auto _ : state) {
        auto begin = Clock::now();
        eng.frame(1.0 / 600);  // a short step, so that play goes on across the iterations
        state.SetIterationTime(std::chrono::duration<double>(drawn - begin).count());
        renderer->backend().finish();
        renderer->present();
    }
    game->hide();
    agent->remove();
    renderer.reset();
    engine::log::setSink(oldSink);
    engine::resetAll();
}

void BM_KickTrainFrame(benchmark::State& s) { gameFrame(s, "kicktrain", 0.2); }
void BM_SaveTrainFrame(benchmark::State& s) { gameFrame(s, "savetrain", 0.2); }
void BM_SpeedTrainFrame(benchmark::State& s) { gameFrame(s, "speedtrain", 0.3, true); }
void BM_RouletteTrainFrame(benchmark::State& s) { gameFrame(s, "roulettetrain", 1.0); }
void BM_StealTrainFrame(benchmark::State& s) { gameFrame(s, "stealtrain", 0.5); }

BENCHMARK(BM_KickTrainFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_SaveTrainFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_SpeedTrainFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_RouletteTrainFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_StealTrainFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
