// A full-screen cut-in started as the match starts one: the one before
// removed, the layout built from the converted-layout cache, a fresh copy of
// its timeline played over it; the goal with the scorer's card, the largest
// skill shot and a set-piece banner.
#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include <filesystem>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/actions/core/battleAction.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/initCardPrototype.hpp"

namespace {

namespace battleAction = velmora::battleAction;

struct Setup {
    Setup() {
        engine::Engine::get();
        engine::log::setSink([](std::string_view) {});
        engine::files::setResRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "res");
        velmora::global::load();
        for (const auto& row : battleAction::rows())
            velmora::gameui::loadFromCache(std::string(battleAction::kLayoutFolder) + row.layout);
        agent = engine::Engine::get().root()->newAgent();
    }
    engine::Agent::Ptr agent;
};

Setup& setup() {
    static Setup s;
    return s;
}

template <class Start>
void run(benchmark::State& state, Start start) {
    auto& s = setup();
    start(s.agent);  // pictures and sheets load once, out of the loop
    engine::Engine::get().frames(2);
    for (auto _ : state) start(s.agent);
    engine::Engine::get().frames(1);
}

void BM_CutInGoal(benchmark::State& state) {
    auto scorer = velmora::initCardPrototype::find(5120001);
    run(state, [&](const engine::Agent::Ptr& a) { battleAction::goal(a, "leftgoal", {2, 1}, scorer); });
}
BENCHMARK(BM_CutInGoal)->Unit(benchmark::kMicrosecond);

void BM_CutInBoom(benchmark::State& state) {
    run(state, [](const engine::Agent::Ptr& a) { battleAction::activeSkill(a, "boom"); });
}
BENCHMARK(BM_CutInBoom)->Unit(benchmark::kMicrosecond);

void BM_CutInCornerKick(benchmark::State& state) {
    run(state, [](const engine::Agent::Ptr& a) { battleAction::cutScenes(a, "cornerkick"); });
}
BENCHMARK(BM_CutInCornerKick)->Unit(benchmark::kMicrosecond);

// Each opening within one frame (16 ms).
const bool kBudgets[] = {bench::addBudget("BM_CutInGoal"), bench::addBudget("BM_CutInBoom"),
                         bench::addBudget("BM_CutInCornerKick")};

}  // namespace
