// Server messages from bytes to values: our decoder beside simdjson's,
// RapidJSON's and nlohmann's DOM over the same corpus of reply-shaped
// messages, then framing plus decoding, then the whole receive path (socket
// bytes in, messages out). The ratios are printed after the run; for the
// medians run with --benchmark_filter=Decode --benchmark_repetitions=9.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <simdjson.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Ratios.hpp"
#include "ReplyCorpus.hpp"
#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/Socket.hpp"
#include "kilnplugins/wick/Connection.hpp"

namespace {

using velmora::wick::Connection;
namespace jsondata = velmora::wick::jsondata;

// Built on the first call and shared, so the parsers are compared on the same bytes; the callers
// reach it before their timed loops.
const bench::ReplyCorpus& corpus() {
    static const bench::ReplyCorpus c;
    return c;
}

template <class Parse>
void overCorpus(benchmark::State& st, Parse&& parse) {
    // One iteration is the whole corpus, so the reported time is per corpus, not per message; the
    // bytes counter gives the rate.
    const auto& c = corpus();
    for (auto _ : st)
        for (const auto& text : c.texts) parse(text);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * c.bytes));
    st.counters["messages"] = static_cast<double>(c.texts.size());
}

void BM_DecodeSimdjsonDom(benchmark::State& st) {
    // Kept across messages so its buffers are reused; an element points into the parser and holds
    // only until the next parse.
    simdjson::dom::parser parser;
    overCorpus(st, [&](const std::string& text) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root)) st.SkipWithError("simdjson refused the corpus");
        benchmark::DoNotOptimize(root);
    });
}
BENCHMARK(BM_DecodeSimdjsonDom);

void BM_DecodeRapidJsonDom(benchmark::State& st) {
    overCorpus(st, [&](const std::string& text) {
        // A new document for each message, so its allocation and release are part of the time.
        rapidjson::Document d;
        d.Parse(text.data(), text.size());
        if (d.HasParseError()) st.SkipWithError("RapidJSON refused the corpus");
        benchmark::DoNotOptimize(d.IsObject());
    });
}
BENCHMARK(BM_DecodeRapidJsonDom);

void BM_DecodeNlohmannDom(benchmark::State& st) {
    overCorpus(st, [&](const std::string& text) { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
}
BENCHMARK(BM_DecodeNlohmannDom);

// Into engine::Value, freed again like a handled message.
void BM_DecodeValue(benchmark::State& st) {
    overCorpus(st, [&](const std::string& text) { benchmark::DoNotOptimize(engine::json::parse(text)); });
}
BENCHMARK(BM_DecodeValue);

struct QuietLog {
    // setQuiet's return value is kept and handed back at scope end, also on an early return.
    bool was = engine::log::setQuiet(true);
    ~QuietLog() { engine::log::setQuiet(was); }
};

// The framing's parser over the framed corpus in 64 KB receives, each
// message handed to a connection's push handler.
void BM_DecodeFramed(benchmark::State& st) {
    QuietLog quiet;
    std::string stream = corpus().stream();
    std::size_t handled = 0;
    velmora::wick::Handler h;
    h.onRequest = [&](const velmora::wick::ConnectionPtr&, const std::string&, const engine::Value&) { ++handled; };
    // This connection only receives the handled messages: the bytes go to the separate parser
    // below by hand, not through the socket.
    auto conn = Connection::fromSocket(std::make_unique<engine::net::Socket>(), jsondata::create(), h);
    auto parser = jsondata::create()->newParser();
    for (auto _ : st) {
        // substr shortens the last piece: a stream of 150000 bytes is pushed as 65536, 65536 and
        // 18928. A message cut at a piece's edge has to be completed by the next push.
        for (std::size_t at = 0; at < stream.size(); at += 65536) {
            parser->push(std::string_view(stream).substr(at, 65536));
            while (parser->poll(*conn).kind == velmora::wick::PollResult::Kind::Taken) {
            }
        }
    }
    // handled runs on over all iterations, so it is compared with iterations times messages.
    if (handled != st.iterations() * corpus().texts.size()) st.SkipWithError("messages were lost");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * stream.size()));
    conn->cancel();
}
BENCHMARK(BM_DecodeFramed);

// A loopback TCP pair: the far end writes the framed corpus, the connection
// reads it on engine frames (one receive of up to 64 KB a frame).
void BM_DecodeReceivePath(benchmark::State& st) {
    QuietLog quiet;
    auto& eng = engine::Engine::get();
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one at bind; getsockname then reads it back for
    // the connect.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        st.SkipWithError("no loopback socket");
        return;
    }
    auto client = std::make_unique<engine::net::Socket>();
    client->open();
    // One thread can connect and then accept, because the listen backlog completes the loopback
    // connection first.
    client->connect("127.0.0.1", ntohs(addr.sin_port));
    int far = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    // This thread also writes the far end, so a read with nothing waiting must not block it.
    client->setNonBlocking();
    std::size_t handled = 0;
    velmora::wick::Handler h;
    h.onRequest = [&](const velmora::wick::ConnectionPtr&, const std::string&, const engine::Value&) { ++handled; };
    auto conn = Connection::fromSocket(std::move(client), jsondata::create(), h);
    std::string stream = corpus().stream();
    std::size_t expected = 0;
    for (auto _ : st) {
        // Neither count is reset: with 100 messages the loop waits for 100 handled, then 200.
        expected += corpus().texts.size();
        std::size_t sent = 0;
        // Without the hasSocket test a dropped connection would leave this loop spinning for ever;
        // the count after the run then reports the loss.
        while (handled < expected && conn->hasSocket()) {
            if (sent < stream.size()) {
                // A blocking send on a full buffer would hang, since the reading happens in the
                // frame below. When nothing fits, send returns -1, sent stays put and the rest is
                // tried after the next frame. MSG_NOSIGNAL turns a closed peer into an error
                // instead of a signal.
                long n = ::send(far, stream.data() + sent, stream.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n > 0) sent += static_cast<std::size_t>(n);
            }
            eng.frame(1.0 / 60);
        }
    }
    if (handled != expected) st.SkipWithError("messages were lost");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * stream.size()));
    conn->close();
    ::close(far);
}
BENCHMARK(BM_DecodeReceivePath);

// The array exists so that its initialisers register the pairs at start-up. Benchmarks are named
// by string, so renaming one means changing it here too.
const bool kRatios[] = {
    bench::addRatio("decode into Value / RapidJSON DOM", "BM_DecodeValue", "BM_DecodeRapidJsonDom"),
    bench::addRatio("framing + decoding / RapidJSON DOM", "BM_DecodeFramed", "BM_DecodeRapidJsonDom", 0.9),
    bench::addRatio("receive path / RapidJSON DOM", "BM_DecodeReceivePath", "BM_DecodeRapidJsonDom"),
    bench::addRatio("decode into Value / simdjson DOM", "BM_DecodeValue", "BM_DecodeSimdjsonDom"),
    bench::addRatio("decode into Value / nlohmann DOM", "BM_DecodeValue", "BM_DecodeNlohmannDom"),
};

}  // namespace
