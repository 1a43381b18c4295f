/*
 * Drives frames and holds the root agent, the clocks and the random generators. A frame moves the
 * time on, steps the agents, runs the begin, draw and end hooks and then fires afterFrame; advance
 * and frames just repeat it. resetAll renews the engine before the modules' own resets run.
 */
#include "engine/Engine.hpp"

#include <cmath>
#include <vector>

namespace engine {

// ---- Random ----

void Random::setSeed(std::uint64_t seed) {
    seed_ = seed;
    gen_.seed(seed);
}

// The shift leaves at most 53 bits, which a double holds exactly, so the result is at least 0 and
// below 1.
double Random::real() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }

std::int64_t Random::range(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    // Unsigned arithmetic avoids signed overflow. The span wraps to 0 only for the full 64-bit
    // range, where a raw draw serves.
    std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
    if (span == 0) return static_cast<std::int64_t>(gen_());
    // Rejection keeps the draw unbiased.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x = gen_();
    while (x >= limit) x = gen_();
    // For lo = -2 and hi = 3 the span is 6; an x with remainder 4 gives 2.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + x % span);
}

// ---- Engine ----

Engine::Engine() : root_(Agent::makeRoot()) {}

Engine& Engine::get() {
    static Engine e;
    return e;
}

void Engine::frame(double dt) {
    time_ += dt;
    ++frameCount_;
    // This copy keeps the root alive if a step resets the engine.
    Agent::Ptr r = root_;
    r->step(dt);
    if (beginDraw_) beginDraw_();
    if (draw_) draw_();
    if (endDraw_) endDraw_();
    afterFrame.fire();
}

void Engine::advance(double seconds, double step) {
    if (step <= 0) step = 1.0 / 60.0;
    // Rounding can leave a quotient such as 60.0000000001, which would round up to 61 frames; the
    // small subtraction keeps it at 60.
    int n = static_cast<int>(std::ceil(seconds / step - 1e-9));
    for (int i = 0; i < n; ++i) frame(step);
}

void Engine::frames(int n, double step) {
    for (int i = 0; i < n; ++i) frame(step);
}

double Engine::wallTime() const {
    if (wallClock_) return wallClock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t Engine::deviceSeconds() const {
    if (deviceClock_) return deviceClock_();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Engine::reset() {
    Agent::Ptr old = root_;
    root_ = Agent::makeRoot();
    // The new root is in place first, so code that runs during the removal and asks for root()
    // gets the fresh one.
    old->remove();
    random_.setSeed(5);
    visualRandom_.setSeed(kVisualSeed);
    draw_ = nullptr;
    afterFrame.clear();
    wallClock_ = nullptr;
    deviceClock_ = nullptr;
    time_ = 0;
    frameCount_ = 0;
}

double RealClock::tick() {
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void registerReset(std::function<void()> fn) { resets().push_back(std::move(fn)); }

void resetAll() {
    Engine::get().reset();
    auto r = resets();  // a reset may register another module
    for (auto it = r.rbegin(); it != r.rend(); ++it) (*it)();
}

}  // namespace engine
