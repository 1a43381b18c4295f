/*
 * Keeps a run's settings and its end flag in one module state, so storing new settings also
 * withdraws an end asked for earlier.
 */
#include "desktopRun.hpp"

#include "engine/Engine.hpp"

namespace velmora::desktopRun {

namespace {
struct State {
    Settings settings;
    bool end = false;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void set(Settings settings) { state() = State{std::move(settings), false}; }
const Settings& settings() { return state().settings; }

bool drawsFrame(long n, long frames, bool headless) {
    // With frames = 100 a headless run draws frames 0, 60 and 99.
    return !headless || n % kHeadlessDrawEvery == 0 || n + 1 == frames;
}

void requestEnd() { state().end = true; }
bool endRequested() { return state().end; }

}  // namespace velmora::desktopRun
