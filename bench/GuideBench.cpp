// A frame of the hub with the tutorial over it, on the offscreen renderer at
// 960 x 640: the hub's layout with its effects, and a guide showing its
// bubble with the breathing figure, a spotlight and the pointing hand (the
// step of the agents and the walk of the stages), three seconds of 1/60 s
// frames. Goal: p99 frame time of 4 ms or less.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "HeadlessBench.hpp"
#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/hubActions.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;

void BM_HubWithGuide(benchmark::State& state) {
    engine::log::Sink oldSink;
    auto renderer = benchsupport::openHeadlessBench(state, oldSink);
    if (!renderer) return;
    velmora::sysfonts::load();
    velmora::global::load();
    auto& eng = engine::Engine::get();
    // The bubble and the hand stay up while a text waits for its tap.
    auto steps = velmora::guide::readScript(engine::json::parse(R"([
        ["showTouchMask", "res://res/special/mask128.png", 170, 380, 0.7, 2.4, "MM"],
        ["showSprite", null, "res://res/special/guide_hand.plist", 1, 20, 200, 410, "bg", 0, "MM"],
        ["showScale9Mode", null, "res://res/special/frame_046.png", 64, 64, 358, 116, 14, 14, 25, 25, 390, -240, 1],
        ["showText", "|cff10415d先来认识一下球队的首发球员吧！|cffff4800管理中心|cff10415d里随时都能看到主人的阵容。", 238, -271, 260, 2]])"),
                                            "bench");
    std::vector<double> samples;
    Clock::time_point drawn;
    for (auto _ : state) {
        auto agent = eng.root()->newAgent();
        velmora::gameui::Symbols symbols;
        velmora::gameui::newCCB(agent, velmora::gameui::Father(), "res://res/ui/Resources/mainui.ccb", &symbols);
        auto nodes = velmora::gameui::symbolNodes(symbols);
        for (const char* name : {"mainUi", "dayReplay", "day", "icon"})
            velmora::mainUiActions::createMainUiAction(agent, nodes, name);
        velmora::guideManager::checkWithData(agent, steps);
        eng.setDrawHook([&drawn] {
            velmora::display_ex::drawStages();
            drawn = Clock::now();
        });
        for (double t = 0; t < 3; t += 1.0 / 60) {
            auto begin = Clock::now();
            eng.frame(1.0 / 60);
            samples.push_back(std::chrono::duration<double, std::milli>(drawn - begin).count());
            renderer->backend().finish();
            renderer->present();
        }
        velmora::guideManager::stopAll();
        agent->remove();
        eng.frames(1);
    }
    if (!samples.empty()) {
        std::sort(samples.begin(), samples.end());
        state.counters["median ms"] = samples[samples.size() / 2];
        state.counters["p99 ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
    renderer.reset();
    engine::log::setSink(oldSink);
    engine::resetAll();
}
BENCHMARK(BM_HubWithGuide)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
