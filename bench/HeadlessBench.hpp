#pragma once
// The start of a frame-time benchmark: a fresh engine over the packaged res
// folder, a quiet log and the offscreen renderer at 960 x 640. Null (the
// benchmark skipped) where no offscreen GL is to be had.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/display_ex.hpp"

namespace benchsupport {

inline std::unique_ptr<engine::Renderer> openHeadlessBench(benchmark::State& state, engine::log::Sink& oldSink) {
    engine::resetAll();
    engine::files::setResRoot(std::string(VELMORA_SOURCE_DIR) + "/res");
    oldSink = engine::log::setSink([](std::string_view) {});
    auto renderer = engine::Renderer::openHeadless(960, 640);
    if (!renderer) {
        state.SkipWithError("no offscreen GL");
        engine::log::setSink(oldSink);
    }
    return renderer;
}

// A screen's opening timed to the end of the stages' walk in the frame that
// shows it, as the frame benchmarks time a frame: the offscreen driver's
// rasterising of that frame (Mesa's software GL, on the benchmark's one core
// when it is pinned to one) is a GPU's work on a phone, so it is left out,
// and done before the next opening starts. For benchmarks with UseManualTime().
class OpeningTimer {
public:
    explicit OpeningTimer(engine::Renderer& renderer)
        : renderer_(renderer), previous_(engine::Engine::get().drawHook()) {}
    // The engine outlives the timer: its draw hook must not name it after.
    ~OpeningTimer() { engine::Engine::get().setDrawHook(previous_); }
    OpeningTimer(const OpeningTimer&) = delete;
    OpeningTimer& operator=(const OpeningTimer&) = delete;

    template <class Open>
    void time(benchmark::State& state, Open&& open) {
        engine::Engine::get().setDrawHook([this] {
            velmora::display_ex::drawStages();
            walked_ = Clock::now();
        });
        walked_ = {};
        auto begin = Clock::now();
        open();
        auto end = walked_ == Clock::time_point{} ? Clock::now() : walked_;  // no frame drawn: all of it
        last_ = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(last_);
        renderer_.backend().finish();
    }
    // Seconds of the last opening timed.
    double last() const { return last_; }

private:
    using Clock = std::chrono::steady_clock;
    engine::Renderer& renderer_;
    std::function<void()> previous_;
    Clock::time_point walked_;
    double last_ = 0;
};

// The process's resident memory in MiB now, or -1 where /proc cannot say.
inline double residentMiB() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    bool ok = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return ok ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

// Resident memory over a run of drawn frames, sampled after each: its peak,
// and how far the last sample lies above the first (a driver that queues
// every frame's commands grows by the frame).
struct ResidentWatch {
    double first = -1, peak = 0, last = 0;
    void sample() {
        last = residentMiB();
        if (first < 0) first = last;
        peak = std::max(peak, last);
    }
    void report(benchmark::State& state) const {
        if (first < 0) return;
        state.counters["rss peak MiB"] = peak;
        state.counters["rss growth MiB"] = last - first;
    }
};

}  // namespace benchsupport
