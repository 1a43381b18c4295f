#pragma once
// Run-time agents: a tree under the engine's root agent. Each carries a
// per-frame event, timers and a destroy event; removing one cancels all of
// that, and its children, also from inside one of its own callbacks.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"

namespace engine {

using TimerId = std::uint64_t;

class Agent : public Object, public std::enable_shared_from_this<Agent> {
public:
    using Ptr = std::shared_ptr<Agent>;

    static Ptr makeRoot();
    ~Agent() override;
    std::string typeName() const override { return "RuntimeAgent"; }

    // A child agent; it is removed with this one.
    Ptr newAgent();

    Dispatcher<double, double> enterFrame;  // (agent time, seconds since its previous frame)
    Dispatcher<> destroyed;                 // fired once when the agent is removed

    // Timers run on agent time, so pause and time ratio apply to them.
    TimerId timeout(double seconds, std::function<void()> fn);
    TimerId interval(double seconds, std::function<void()> fn);
    bool cancel(TimerId id);
    // Runs fn once at this agent's next per-frame event.
    void nextTick(std::function<void()> fn);

    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool paused() const { return paused_; }
    void setTimeRatio(double r) { ratio_ = r; }
    double timeRatio() const { return ratio_; }
    double time() const { return time_; }

    // Detaches from the parent, removes children first, fires `destroyed`, drops listeners and timers.
    void remove();
    bool removed() const { return removed_; }
    Ptr parent() const { return parent_.lock(); }
    const std::vector<Ptr>& children() const { return children_; }

    // Advances by the parent's delta; called by the parent (or the engine for the root).
    void step(double parentDelta);

private:
    Agent() = default;
    struct Timer {
        TimerId id;
        double due;
        double period;  // 0 for a timeout
        std::function<void()> fn;
    };
    void runTimers();
    void detachChild(const Agent* child);

    std::weak_ptr<Agent> parent_;
    std::vector<Ptr> children_;
    std::vector<Timer> timers_;
    TimerId lastTimer_ = 0;
    double time_ = 0;
    double ratio_ = 1;
    bool paused_ = false;
    bool removed_ = false;
};

}  // namespace engine
