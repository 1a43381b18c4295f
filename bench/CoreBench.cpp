/*
 * Times two costs of the plugin layer: building an object through an inherited initialiser, and
 * fanning out tasks that finish at once. Types and tasks are made before the timed loops.
 */
#include <benchmark/benchmark.h>

#include "engine/Engine.hpp"
#include "kilnplugins/async.hpp"
#include "kilnplugins/kiln_ex.hpp"

namespace {

// Layouts make many widgets by class name: constructor lookup plus initialiser.
void BM_ConstructByName(benchmark::State& st) {
    auto base = velmora::defineType(
        "bench.Base", {.initialisers = {{"WithData", [](velmora::KilnObject&, std::span<const engine::Value>) {
                                             return engine::Value();
                                         }}}});
    // Neither Mid nor Leaf brings an initialiser of its own, so newWithData on Leaf has to reach
    // WithData two levels up.
    auto leaf = velmora::extendType("bench.Leaf", velmora::extendType("bench.Mid", base));
    engine::Values args{1, "x"};
    for (auto _ : st) benchmark::DoNotOptimize(leaf->construct("newWithData", args));
}
BENCHMARK(BM_ConstructByName);

// A parallel fan-out of immediate tasks, as the start-up queries do.
void BM_ParallelImmediate(benchmark::State& st) {
    std::vector<velmora::async::Task<int>> tasks(static_cast<std::size_t>(st.range(0)),
                                                 [](velmora::async::ResultDone<int> done) { done({}, 1); });
    for (auto _ : st) {
        std::size_t n = 0;
        // The callback writes n by reference, so it has to run before this iteration ends.
        velmora::async::parallel<int>(
            tasks, [&](const velmora::Error&, const velmora::async::Results<int>& r) { n = r.size(); });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ParallelImmediate)->Arg(16)->Arg(256);

}  // namespace
