// The layout browser's walk: every layout of its list that the client ships,
// built in turn as the browser builds it (the one before removed), with the
// layouts converted afresh (cold) and from the cache (warm), one drawn frame
// a step, headless at 960 x 640; time per layout, to the end of its frame's
// walk of the stages (the offscreen driver's rasterising is left out), within
// one frame (16 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "HeadlessBench.hpp"
#include "Ratios.hpp"
#include "engine/Engine.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/check/devScreens.hpp"
#include "scripts/global.hpp"

namespace {

namespace check = velmora::checkScenes;

// The positions (from 1) of the shipped layouts in the browser's list.
std::vector<int> shipped() {
    std::vector<int> out;
    const auto& names = check::layoutNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::filesystem::exists(std::string(VELMORA_SOURCE_DIR) + "/res/res/ui/Resources/" + names[i] + ".ccb"))
            out.push_back(int(i) + 1);
    return out;
}

void walk(benchmark::State& state, bool cold) {
    engine::log::Sink sink;
    auto renderer = benchsupport::openHeadlessBench(state, sink);
    if (!renderer) return;
    velmora::sysfonts::load();
    velmora::global::load();
    auto& eng = engine::Engine::get();
    eng.setDrawHook([] { velmora::display_ex::drawStages(); });
    velmora::director::load(engine::Value(check::kLayoutBrowser));
    eng.frame(1.0 / 60);
    auto browser = check::currentBrowser();
    if (!browser) return state.SkipWithError("no layout browser");
    auto steps = shipped();
    // Once outside the loop: every picture and sheet loaded.
    for (int k : steps) browser->show(k);
    benchsupport::OpeningTimer timer(*renderer);
    double seconds = 0;
    for (auto _ : state) {
        double spent = 0;
        for (int k : steps) {
            if (cold) velmora::gameui::loadCCBFile(check::kLayoutFolder + check::layoutNames()[k - 1] + ".ccb");
            bool built = true;
            timer.time(state, [&] {
                built = browser->show(k);
                eng.frame(1.0 / 60);
            });
            if (!built) return state.SkipWithError("a shipped layout failed to build");
            spent += timer.last();
        }
        state.SetIterationTime(spent);
        seconds += spent;
    }
    state.counters["layouts"] = double(steps.size());
    state.counters["ms per layout"] = seconds * 1e3 / double(state.iterations() * steps.size());
    engine::log::setSink(sink);
}

void BM_LayoutBrowserWalkWarm(benchmark::State& state) { walk(state, false); }
BENCHMARK(BM_LayoutBrowserWalkWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LayoutBrowserWalkCold(benchmark::State& state) { walk(state, true); }
BENCHMARK(BM_LayoutBrowserWalkCold)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kBudgets[] = {bench::addBudget("BM_LayoutBrowserWalkWarm", bench::kFrameMs, "ms per layout"),
                         bench::addBudget("BM_LayoutBrowserWalkCold", bench::kFrameMs, "ms per layout")};

}  // namespace
