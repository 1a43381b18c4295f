/*
 * Times whole downloads of 64 KiB and 4 MiB through velmora::Http, one request at a time, with the
 * loop itself driving engine frames until the callback raises a flag.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/Engine.hpp"
#include "prelauncher/http.hpp"
#include "support/HttpServer.hpp"

namespace {

// Whole GETs over loopback, frames driven as fast as they come.
void BM_HttpDownload(benchmark::State& st) {
    engine::resetAll();
    testsupport::HttpServer server;
    std::string body(static_cast<std::size_t>(st.range(0)), 'x');
    server.set("/file", body);
    velmora::Http http;
    for (auto _ : st) {
        bool done = false;
        http.get(server.base() + "/file", [&](const std::optional<std::string>& b, const velmora::Error&) {
            done = true;
            benchmark::DoNotOptimize(b);
        });
        // The callback writes to this iteration's done, so the loop may not leave before it has
        // run.
        while (!done) {
            engine::Engine::get().frame(1.0 / 60);
            if (!done) std::this_thread::yield();
        }
    }
    // Counts body bytes only, without headers.
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * st.range(0));
}
BENCHMARK(BM_HttpDownload)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
