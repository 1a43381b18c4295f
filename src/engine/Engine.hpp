#pragma once
// The engine: the root agent, the frame driver, the clock and the random
// generators. One engine per process; tests reset it between cases.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Random.hpp"

namespace engine {

class Engine {
public:
    static Engine& get();

    Agent::Ptr root() const { return root_; }
    // The seeded generator of what the game decides (a match's draws, choices).
    Random& random() { return random_; }
    // The generator of what is only seen (particles, effects): however much
    // is on screen, it never moves the draws of random().
    Random& visualRandom() { return visualRandom_; }

    // One frame of dt seconds: the root agent steps, then the frame is drawn.
    void frame(double dt);
    // Virtual clock for tests: frames of `step` seconds until `seconds` have passed.
    void advance(double seconds, double step = 1.0 / 60.0);
    // Exactly n frames of `step` seconds.
    void frames(int n, double step = 1.0 / 60.0);
    double time() const { return time_; }
    std::uint64_t frameCount() const { return frameCount_; }

    // Seconds on a steady wall clock, whatever the frames' steps: network
    // time-outs count these, so a headless run at full speed does not drop a
    // request early. Tests put a virtual clock in its place; a reset puts the
    // steady clock back.
    double wallTime() const;
    void setWallClock(std::function<double()> clock) { wallClock_ = std::move(clock); }
    // The device's calendar clock in whole seconds since 1970 (cool-downs
    // that outlive the run). Tests put their own in its place; a reset puts
    // the system's back.
    std::int64_t deviceSeconds() const;
    void setDeviceClock(std::function<std::int64_t()> clock) { deviceClock_ = std::move(clock); }

    // The drawing entry that each frame calls after the agents have stepped.
    // The stage list installs itself here.
    void setDrawHook(std::function<void()> hook) { draw_ = std::move(hook); }
    const std::function<void()>& drawHook() const { return draw_; }
    // The renderer begins its frame before the draw hook and ends it after;
    // kept across reset, because the renderer outlives test cases.
    void setRenderHooks(std::function<void()> begin, std::function<void()> end) {
        beginDraw_ = std::move(begin);
        endDraw_ = std::move(end);
    }

    // Fired after every frame's drawing (screenshots, diagnostics).
    Dispatcher<> afterFrame;

    // Drops the root agent with everything on it and starts a fresh one.
    void reset();

private:
    Engine();
    Agent::Ptr root_;
    Random random_;
    Random visualRandom_{kVisualSeed};
    static constexpr std::uint64_t kVisualSeed = 6;
    std::function<void()> draw_;
    std::function<void()> beginDraw_, endDraw_;
    std::function<double()> wallClock_;
    std::function<std::int64_t()> deviceClock_;
    double time_ = 0;
    std::uint64_t frameCount_ = 0;
};

// Real clock for the desktop loop: seconds since the previous call.
class RealClock {
public:
    RealClock() : last_(std::chrono::steady_clock::now()) {}
    double tick();

private:
    std::chrono::steady_clock::time_point last_;
};

// Stateful modules register a reset here so that each test starts clean.
void registerReset(std::function<void()> fn);
// Resets the engine, then runs every registered reset in reverse order of registering.
void resetAll();

// A module's state, the one form every module keeps it in: made on first
// use, dropped by every resetAll() and made afresh on the next use. Any
// default-constructible type will do (dispatchers included), and a state
// that reads files or makes agents when it is made does so when its module
// is next used. What a module must undo when it is reset (open views, its
// listeners elsewhere) is done by its state's destructor. The state is never
// destroyed at exit, so what outlives the module then never meets a
// destroyed one. Hooks that other modules install once per run are not
// state: they live in plain function-local statics and survive resets.
template <class T>
T& moduleState() {
    static std::unique_ptr<T>& slot = *[] {
        auto* p = new std::unique_ptr<T>();
        registerReset([p] { std::unique_ptr<T> old = std::move(*p); });
        return p;
    }();
    if (!slot) slot = std::make_unique<T>();
    return *slot;
}

}  // namespace engine
