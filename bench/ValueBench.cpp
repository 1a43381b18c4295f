/*
 * Measures JSON parsing throughput in bytes per second on arrays of 100 and 2000 small objects,
 * with the text built before timing starts.
 */
#include <benchmark/benchmark.h>

#include "engine/Json.hpp"

namespace {

std::string sampleJson(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        // No comma goes before the first object, so n = 0 yields a valid [].
        if (i) s += ',';
        s += R"({"id":)" + std::to_string(1000000 + i) + R"(,"name":"球员","attr":[1,2,3,4.5],"ok":true})";
    }
    return s + "]";
}

void BM_JsonParse(benchmark::State& st) {
    std::string text = sampleJson(static_cast<int>(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(engine::json::parse(text));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_JsonParse)->Arg(100)->Arg(2000);

}  // namespace
