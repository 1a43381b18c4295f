/*
 * Times writing a large table as text, reading that text back and, as the peer, dumping the same
 * data from nlohmann's tree. Each benchmark builds its input from the one sample record before the
 * timed loop starts. All of them report bytes processed, so the bench program compares throughput
 * rather than time per pass, which matters because the two writers need not produce the same
 * amount of text.
 */
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "Ratios.hpp"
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
        // Dividing by 7 gives most values a long fraction to print: i = 1 makes 1234.642857...,
        // while i = 7 makes a plain 1235.5.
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

nlohmann::json toJson(const Value& v) {
    switch (v.type()) {
        case Value::Type::Boolean: return v.asBool();
        case Value::Type::Integer: return v.asInt();
        case Value::Type::Real: return v.asNumber();
        case Value::Type::String: return v.asString();
        case Value::Type::Table: {
            auto t = v.asTable();
            // A table whose entries all sit in its list part becomes an array; one with named
            // keys, like the root, becomes an object. An empty table has 0 for both and so becomes
            // an empty array.
            if (t->count() == t->length()) {
                nlohmann::json a = nlohmann::json::array();
                for (const Value& e : t->listPart()) a.push_back(toJson(e));
                return a;
            }
            nlohmann::json o = nlohmann::json::object();
            for (const auto& [k, e] : t->entries()) o[k.toString()] = toJson(e);
            return o;
        }
        default: return nullptr;
    }
}

// The peer: nlohmann's dump of the same record, already in its own tree.
void BM_StringizeNlohmannDump(benchmark::State& st) {
    nlohmann::json record = toJson(sampleRecord());
    std::size_t bytes = record.dump().size();
    for (auto _ : st) benchmark::DoNotOptimize(record.dump());
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
    st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StringizeNlohmannDump);

// Compares bytes per second: 150 MB/s against 300 MB/s gives 0.5, which just meets the goal. The
// names must match the benchmark functions, since a ratio lacking a rate on one side is left out
// of the report.
const bool kRatio =
    bench::addRatio("table-literal writer / nlohmann dump", "BM_StringizeRecord", "BM_StringizeNlohmannDump", 0.5);

void BM_EvalRecord(benchmark::State& st) {
    std::string text = *velmora::stringize({sampleRecord()});
    for (auto _ : st) benchmark::DoNotOptimize(velmora::eval(text));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
    st.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_EvalRecord);

}  // namespace
