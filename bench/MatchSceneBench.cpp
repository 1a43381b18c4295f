// The drawn match scene's CPU frame time: "settings.offlinebattle" at the
// fixed seed in the desktop configuration, on the offscreen renderer at
// 960 × 640, frames of 1/60 s from kick-off to the final whistle. A frame's
// sample is its work before the backend draws: the agents' step (play, the
// displays' animations, the in-match display) and the walk of the stages
// that hands the draws to the backend; the backend's rasterising at the end
// of the frame is not counted, but the driver's own work inside a draw call
// (a texture's first upload, a glyph atlas grown by a new name) is. Goal:
// p99 of 4 ms or less (Release, one core). Beside it the process's resident
// memory over the match: its peak and its growth from the first frame.

#include <benchmark/benchmark.h>

#include "HeadlessBench.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/core/headlessPorts.hpp"
#include "scripts/global.hpp"
#include "scripts/scene/scene.hpp"

namespace {

namespace m = velmora::match;
namespace sc = velmora::scene;
using Clock = std::chrono::steady_clock;

void BM_MatchSceneFrame(benchmark::State& state) {
    engine::log::Sink oldSink;
    auto renderer = benchsupport::openHeadlessBench(state, oldSink);
    if (!renderer) return;
    std::vector<double> samples, steps;
    benchsupport::ResidentWatch memory;
    for (auto _ : state) {
        state.PauseTiming();
        velmora::sysfonts::load();
        velmora::global::load();
        auto& eng = engine::Engine::get();
        Clock::time_point start, stepped, drawn;
        std::shared_ptr<sc::DrawnScene> scene;
        bool over = false;
        sc::SceneOptions o;
        o.seed = 5;
        o.report = std::make_shared<m::UnansweredReport>();
        o.loadBalance = [&over](const m::BalanceArgs&) { over = true; };
        auto input = sc::inputOf(engine::modules::run("settings.offlinebattle"));
        velmora::director::load(engine::Value::function([&](std::span<const engine::Value> args) {
            scene = sc::DrawnScene::enter(args[0].as<engine::Agent>(), input, std::nullopt, o);
            return engine::Value();
        }));
        // The stage list installs its own draw hook with its first stage; this one times it.
        eng.setDrawHook([&stepped, &drawn] {
            stepped = Clock::now();
            velmora::display_ex::drawStages();
            drawn = Clock::now();
        });
        state.ResumeTiming();
        while (!over && eng.time() < 600) {
            start = Clock::now();
            eng.frame(1.0 / 60);
            // Only frames of play: the kick-off wait and the cut-ins between are not what is measured.
            if (!scene->core().scene().rtAgent->paused()) {
                samples.push_back(std::chrono::duration<double, std::milli>(drawn - start).count());
                steps.push_back(std::chrono::duration<double, std::milli>(stepped - start).count());
            }
            // The backend finishes the frame here, so that its rasterising is not counted in the next.
            renderer->backend().finish();
            renderer->present();
            memory.sample();
        }
        state.PauseTiming();
        velmora::director::load(
            engine::Value::function([](std::span<const engine::Value>) { return engine::Value(); }));
        scene.reset();
        state.ResumeTiming();
    }
    auto p = [](std::vector<double>& v, std::size_t per100) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * per100 / 100)];
    };
    if (!samples.empty()) {
        state.counters["frames"] = static_cast<double>(samples.size());
        state.counters["median ms"] = p(samples, 50);
        state.counters["p99 ms"] = p(samples, 99);
        state.counters["max ms"] = samples.back();
        // Of it, the agents' step alone (play and the displays' animations).
        state.counters["step p99 ms"] = p(steps, 99);
    }
    memory.report(state);
    renderer.reset();
    engine::log::setSink(oldSink);
    engine::resetAll();
}

BENCHMARK(BM_MatchSceneFrame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
