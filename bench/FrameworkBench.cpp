// The busy overlay raised and removed, and a confirm dialog built, both from
// the converted-layout cache over the packaged layouts, as every request and
// every question does.
#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include <filesystem>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace {

struct Setup {
    Setup() {
        engine::Engine::get();
        engine::log::setSink([](std::string_view) {});  // the overlay logs every tip and removal
        engine::files::setResRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "res");
        velmora::global::load();
        for (const char* uri : {velmora::tipbox::kLayout, velmora::createConfirm::kLayout})
            velmora::gameui::loadFromCache(uri);
        agent = engine::Engine::get().root()->newAgent();
    }
    engine::Agent::Ptr agent;
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_TipAndRemovetip(benchmark::State& state) {
    auto& s = setup();
    velmora::tipbox::tip(s.agent);  // the sheet and the first texture load out of the loop
    velmora::tipbox::removetip();
    for (auto _ : state) {
        velmora::tipbox::tip(s.agent);
        velmora::tipbox::removetip();
    }
}
BENCHMARK(BM_TipAndRemovetip)->Unit(benchmark::kMicrosecond);

void BM_ConfirmDialogBuild(benchmark::State& state) {
    auto& s = setup();
    engine::Value record = engine::json::parse(R"({"cost": 10, "energy": 60, "times": 1, "total": 3})");
    for (auto _ : state) {
        auto owner = s.agent->newAgent();
        auto d = velmora::createConfirm::create(owner, nullptr, record, 5);
        benchmark::DoNotOptimize(d.get());
        state.PauseTiming();
        velmora::display_ex::removeAllStages();
        owner->remove();
        engine::Engine::get().frames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConfirmDialogBuild)->Unit(benchmark::kMicrosecond);

// Each opening within one frame (16 ms).
const bool kBudgets[] = {bench::addBudget("BM_TipAndRemovetip"), bench::addBudget("BM_ConfirmDialogBuild")};

}  // namespace
