// The login screen from the director's load of its module to its first
// drawn frame, with the layout converted afresh (cold) and from the cache
// (warm), and the opening of team creation over it, drawn; each to the end
// of its frame's walk of the stages (the offscreen driver's rasterising is
// left out). Budget: one frame (16 ms) each.
#include <benchmark/benchmark.h>

#include "HeadlessBench.hpp"
#include "Ratios.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/launcher.hpp"
#include "scripts/uiManager.hpp"

namespace {

void loadLauncher() {
    velmora::director::load(engine::Value(velmora::uiLauncher::kModule));
    engine::Engine::get().frame(1.0 / 60);
}

// The engine drawing the stage list, the screen built once so that pictures
// and fonts are loaded outside the loop.
std::unique_ptr<engine::Renderer> start(benchmark::State& state, engine::log::Sink& sink) {
    auto renderer = benchsupport::openHeadlessBench(state, sink);
    if (!renderer) return nullptr;
    velmora::sysfonts::load();
    velmora::global::load();
    engine::Engine::get().setDrawHook([] { velmora::display_ex::drawStages(); });
    loadLauncher();
    return renderer;
}

void BM_LoginScreenWarm(benchmark::State& state) {
    engine::log::Sink sink;
    auto renderer = start(state, sink);
    if (!renderer) return;
    benchsupport::OpeningTimer timer(*renderer);
    for (auto _ : state) timer.time(state, loadLauncher);
    engine::log::setSink(sink);
}
BENCHMARK(BM_LoginScreenWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoginScreenCold(benchmark::State& state) {
    engine::log::Sink sink;
    auto renderer = start(state, sink);
    if (!renderer) return;
    benchsupport::OpeningTimer timer(*renderer);
    // The document read, parsed and converted afresh before every load.
    for (auto _ : state)
        timer.time(state, [] {
            velmora::gameui::loadCCBFile(velmora::uiLauncher::kLayout);
            loadLauncher();
        });
    engine::log::setSink(sink);
}
BENCHMARK(BM_LoginScreenCold)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TeamCreationOpens(benchmark::State& state) {
    engine::log::Sink sink;
    auto renderer = start(state, sink);
    if (!renderer) return;
    benchsupport::OpeningTimer timer(*renderer);
    for (auto _ : state) {
        velmora::uiManager::ScreenPtr screen;
        timer.time(state, [&screen] {
            screen = velmora::uiManager::getUI(velmora::uiLauncher::current()->agent, engine::Value::table(),
                                               engine::Value("createTeam"));
            screen->show({});
            engine::Engine::get().frame(1.0 / 60);
        });
        screen->hide();
    }
    engine::log::setSink(sink);
}
BENCHMARK(BM_TeamCreationOpens)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kBudgets[] = {bench::addBudget("BM_LoginScreenWarm"), bench::addBudget("BM_LoginScreenCold"),
                         bench::addBudget("BM_TeamCreationOpens")};

}  // namespace
