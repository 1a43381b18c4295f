#pragma once
// The per-step listeners of one match, run in one fixed order so that a match
// repeats step for step. Each step of the match's fixed-step agent runs:
//   1. the agent's timers that fall due (the engine runs them first);
//   2. the clock, the ball, the teams' ball monitors (in the order the teams
//      were made), the footballers' movements (in creation order), the
//      referee, the footballers' energy growth.
// Within a phase, slots run in the order they were made. A listener installed
// during a step first runs at the next step; one removed during a step does
// not run again. A hold stops them all from the moment it is made.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"

namespace velmora::match {

class StepOrder {
    struct Entry;
    struct Core;

public:
    enum class Phase { Clock, Ball, Monitors, Footballers, Referee, Energy };
    using Fn = std::function<void(double time, double dt)>;

    // One place in the order holding at most one listener; removed with the handle.
    class Slot {
    public:
        Slot() = default;
        Slot(Slot&&) noexcept = default;
        Slot& operator=(Slot&& o) noexcept;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { release(); }

        // Replaces the listener, which first runs at the next step.
        void install(Fn fn);
        void clear();
        bool installed() const;

    private:
        friend class StepOrder;
        void release();
        std::weak_ptr<Core> core_;
        std::shared_ptr<Entry> entry_;
    };

    // Listens to the per-step event of the match's fixed-step agent.
    explicit StepOrder(const engine::Agent::Ptr& rtAgent);
    ~StepOrder();
    StepOrder(const StepOrder&) = delete;
    StepOrder& operator=(const StepOrder&) = delete;

    Slot slot(Phase phase);
    // Steps begun so far.
    std::uint64_t steps() const;
    // Play stands from this moment until release(): no listener runs, not even
    // the rest of the step under way.
    void hold();
    void release();
    bool held() const;

private:
    std::shared_ptr<Core> core_;
    std::weak_ptr<engine::Agent> agent_;
    engine::ListenerId listener_ = 0;
};

}  // namespace velmora::match
