// The login screen from the director's load of its module to its first
// drawn frame, with the layout cache cold (converted from the document) and
// warm, and the opening of team creation over it. Goals: warm within one
// frame (16 ms), cold within 100 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/launcher.hpp"
#include "scripts/uiManager.hpp"

namespace {

struct Setup {
    Setup() {
        engine::Engine::get();
        engine::log::setSink([](std::string_view) {});
        engine::files::setResRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "res");
        velmora::global::load();
        loadLauncher();  // pictures and fonts load once, out of every loop
    }
    static void loadLauncher() {
        velmora::director::load(engine::Value(velmora::uiLauncher::kModule));
        engine::Engine::get().frame(1.0 / 60);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_LoginScreenWarm(benchmark::State& state) {
    setup();
    for (auto _ : state) Setup::loadLauncher();
}
BENCHMARK(BM_LoginScreenWarm)->Unit(benchmark::kMillisecond);

void BM_LoginScreenColdLayouts(benchmark::State& state) {
    setup();
    // The document read, parsed and converted afresh before every load.
    for (auto _ : state) {
        velmora::gameui::loadCCBFile(velmora::uiLauncher::kLayout);
        Setup::loadLauncher();
    }
}
BENCHMARK(BM_LoginScreenColdLayouts)->Unit(benchmark::kMillisecond);

void BM_TeamCreationOpens(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        auto screen = velmora::uiManager::getUI(velmora::uiLauncher::current()->agent, engine::Value::table(),
                                                engine::Value("createTeam"));
        screen->show({});
        engine::Engine::get().frame(1.0 / 60);
        state.PauseTiming();
        screen->hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TeamCreationOpens)->Unit(benchmark::kMillisecond);

}  // namespace
