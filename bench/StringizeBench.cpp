#include <benchmark/benchmark.h>

#include "kilnplugins/stringize.hpp"

namespace {

using engine::Value;

// A cards-and-options-like record of about 100 KB of text.
Value sampleRecord() {
    Value root = Value::table();
    Value cards = Value::table();
    for (int i = 0; cards.length() < 1100; ++i) {
        Value c = Value::table();
        c.set("id", 4000000 + i);
        c.set("name", "球员" + std::to_string(i));
        c.set("level", i % 60);
        c.set("power", 1234.5 + i / 7.0);
        c.set("stats", Value::list({i % 99, (i * 7) % 99, (i * 13) % 99, true}));
        cards.push(c);
    }
    root.set("havedCards", cards);
    root.set("loginToken", Value::table());
    root.get("loginToken").set("user", "player");
    return root;
}

void BM_StringizeRecord(benchmark::State& st) {
    Value record = sampleRecord();
    std::size_t bytes = velmora::stringize({record})->size();
    for (auto _ : st) benchmark::DoNotOptimize(velmora::stringize({record}));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
    st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StringizeRecord);

void BM_EvalRecord(benchmark::State& st) {
    std::string text = *velmora::stringize({sampleRecord()});
    for (auto _ : st) benchmark::DoNotOptimize(velmora::eval(text));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
    st.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_EvalRecord);

}  // namespace
