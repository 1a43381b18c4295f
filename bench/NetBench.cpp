// Framing and the wire writer: what every server message goes through.

#include <benchmark/benchmark.h>

#include "engine/Log.hpp"
#include "engine/Socket.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/wick/Connection.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"

namespace {

using engine::Value;
namespace jsondata = velmora::wick::jsondata;

// A card-list-like record whose JSON text is about `bytes` long.
Value record(std::size_t bytes) {
    // Tables behave as shared handles here: cards goes into r while still empty, and the rows
    // pushed onto it later show up when r is encoded.
    Value r = Value::table();
    r.set("cmd", "card.getlist");
    Value cards = Value::table();
    r.set("retval", cards);
    // The whole record is encoded again before each added card, so the result reaches at least the
    // requested size and overshoots by less than one card. The callers build it outside their
    // timed loops.
    for (long long i = 0; jsondata::encode(r).size() < bytes; ++i) {
        Value c = Value::table();
        c.set("id", 7000000000LL + i);
        c.set("name", "球员");
        c.set("level", static_cast<int>(i % 80));
        c.set("power", 1234.5678 + static_cast<double>(i));
        c.set("skills", Value::list({1, 2, 3}));
        cards.push(c);
    }
    return r;
}

// Silences the log for the life of the object and puts the earlier sink back on scope exit, so
// later benchmarks log as before.
struct QuietLog {
    engine::log::Sink old = engine::log::setSink([](std::string_view) {});
    ~QuietLog() { engine::log::setSink(std::move(old)); }
};

void BM_FrameAndParse(benchmark::State& st) {
    QuietLog quiet;
    std::size_t size = static_cast<std::size_t>(st.range(0));
    std::string one = jsondata::frame(jsondata::encode(record(size)));
    std::string stream;
    while (stream.size() < 512 * 1024) stream += one;
    // A connection without a socket: the parser hands it the pushes.
    auto conn = velmora::wick::Connection::fromSocket(std::make_unique<engine::net::Socket>(), jsondata::create(), {});
    // A new parser per iteration starts with no bytes left over from the last pass. The stream is
    // cut at 64 KB steps regardless of message ends, so a message can straddle two pushes, and
    // poll runs until it takes nothing more before the next piece goes in. substr shortens the
    // last piece.
    for (auto _ : st) {
        auto parser = jsondata::create()->newParser();
        std::size_t messages = 0;
        for (std::size_t at = 0; at < stream.size(); at += 65536) {
            parser->push(std::string_view(stream).substr(at, 65536));
            while (parser->poll(*conn).kind == velmora::wick::PollResult::Kind::Taken) ++messages;
        }
        benchmark::DoNotOptimize(messages);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * stream.size()));
}
BENCHMARK(BM_FrameAndParse)->Arg(1024)->Arg(65536);

void BM_WireWrite(benchmark::State& st) {
    Value r = record(static_cast<std::size_t>(st.range(0)));
    std::size_t bytes = 0;
    for (auto _ : st) {
        // Encoding and framing are timed together, and the rate counts the framed bytes.
        std::string s = jsondata::frame(jsondata::encode(r));
        bytes += s.size();
        benchmark::DoNotOptimize(s);
    }
    st.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WireWrite)->Arg(1024)->Arg(65536);

void BM_RedactedLogText(benchmark::State& st) {
    Value r = record(static_cast<std::size_t>(st.range(0)));
    r.set("guid", "secret");
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::string s = jsondata::logText(r);
        // The rate counts the characters of the log text produced, not the size of the record's
        // JSON.
        bytes += s.size();
        benchmark::DoNotOptimize(s);
    }
    st.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_RedactedLogText)->Arg(1024);

}  // namespace
