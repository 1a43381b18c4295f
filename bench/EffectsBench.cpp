// The effect timelines' CPU frame time on the offscreen renderer at 960 x 640
// (the step of the agents and the walk of the stages, as the match scene's
// benchmark counts it):
//   the hub at dusk: the six entry players and the three night players over
//   "mainui.ccb", three seconds of frames of 1/60 s;
//   the ten-card reveal: the light sweep and the ten slot players over two
//   instances of the ten-card layout, with ten big cards, for four seconds;
// and loading and preparing the largest timeline file. Goal: p99 frame time
// of 4 ms or less.

#include <benchmark/benchmark.h>

#include "HeadlessBench.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/actions/hubActions.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/global.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, std::size_t per100) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * per100 / 100)];
}

// Runs `start` on a fresh agent, then frames for `seconds`, timing each.
void frameTimes(benchmark::State& state, double seconds, const std::function<void(const engine::Agent::Ptr&)>& start) {
    engine::log::Sink oldSink;
    auto renderer = benchsupport::openHeadlessBench(state, oldSink);
    if (!renderer) return;
    velmora::sysfonts::load();
    velmora::global::load();
    auto& eng = engine::Engine::get();
    std::vector<double> samples;
    Clock::time_point drawn;
    for (auto _ : state) {
        auto agent = eng.root()->newAgent();
        start(agent);
        eng.setDrawHook([&drawn] {
            velmora::display_ex::drawStages();
            drawn = Clock::now();
        });
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            auto begin = Clock::now();
            eng.frame(1.0 / 60);
            samples.push_back(std::chrono::duration<double, std::milli>(drawn - begin).count());
            renderer->backend().finish();
            renderer->present();
        }
        agent->remove();
        eng.frames(1);
    }
    if (!samples.empty()) {
        state.counters["median ms"] = percentile(samples, 50);
        state.counters["p99 ms"] = percentile(samples, 99);
    }
    renderer.reset();
    engine::log::setSink(oldSink);
    engine::resetAll();
}

velmora::SymbolNodes layoutOn(const engine::Agent::Ptr& agent, const char* uri) {
    velmora::gameui::Symbols symbols;
    velmora::gameui::newCCB(agent, velmora::gameui::Father(), uri, &symbols);
    return velmora::gameui::symbolNodes(symbols);
}

void BM_HubAtDusk(benchmark::State& state) {
    frameTimes(state, 3, [](const engine::Agent::Ptr& agent) {
        auto symbols = layoutOn(agent, "res://res/ui/Resources/mainui.ccb");
        for (const char* name :
             {"mainUi", "dayReplay", "day", "icon", "rechargeBt", "activityBt", "streetLight", "nightReplay", "night"})
            velmora::mainUiActions::createMainUiAction(agent, symbols, name);
    });
}
BENCHMARK(BM_HubAtDusk)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TenCardReveal(benchmark::State& state) {
    frameTimes(state, 4, [](const engine::Agent::Ptr& agent) {
        const char* ten = "res://res/ui/Resources/dealcenter_action_tencards.ccb";
        velmora::effects::play(agent, "settings.actions.tenEffect.ten_light_effect", "powerful", layoutOn(agent, ten));
        auto cards = layoutOn(agent, ten);
        // One copy of the timeline serves the ten slot players, each a different action.
        engine::Value data = velmora::timelines::load("settings.actions.tenEffect.ten_cards_effect");
        const char* qualities[] = {"white", "green", "blue", "purple", "yellow"};
        for (int k = 1; k <= 10; ++k) {
            auto player = velmora::Action::create(agent, nullptr, data, velmora::ActionLayout{nullptr, cards, {}});
            player->playAction("mode_" + std::to_string(k) + "_" + qualities[k % 5]);
        }
    });
}
BENCHMARK(BM_TenCardReveal)->Iterations(1)->Unit(benchmark::kSecond);

// The ten-card file: fifty actions, read afresh and every action prepared.
void BM_LoadAndPrepareLargestTimeline(benchmark::State& state) {
    engine::resetAll();
    engine::files::setResRoot(std::string(VELMORA_SOURCE_DIR) + "/res");
    auto oldSink = engine::log::setSink([](std::string_view) {});
    velmora::global::load();
    auto agent = engine::Engine::get().root()->newAgent();
    auto symbols = layoutOn(agent, "res://res/ui/Resources/dealcenter_action_tencards.ccb");
    for (auto _ : state) {
        engine::Value data = velmora::timelines::load("settings.actions.tenEffect.ten_cards_effect");
        auto player = velmora::Action::create(agent, nullptr, data, velmora::ActionLayout{nullptr, symbols, {}});
        for (const auto& [name, list] : data.asTable()->entries())
            if (list.isTable()) player->playAction(name.asString());
        player->remove();
    }
    agent->remove();
    engine::log::setSink(oldSink);
    engine::resetAll();
}
BENCHMARK(BM_LoadAndPrepareLargestTimeline)->Unit(benchmark::kMillisecond);

}  // namespace
