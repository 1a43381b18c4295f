#pragma once
// A fixed-step agent: turns the parent agent's variable frame time into steps
// of a fixed length. Per parent frame (parent time t) it fires one step for
// as long as its clock plus one step is strictly less than t; its clock
// starts at 0 whatever the parent's time. The match runs on it.

#include <memory>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"

namespace velmora {

class StableAgent : public engine::Object, public std::enable_shared_from_this<StableAgent> {
public:
    using Ptr = std::shared_ptr<StableAgent>;

    // Driven by `parent` until remove() or the parent's removal.
    static Ptr create(const engine::Agent::Ptr& parent, double interval = 0.016);
    ~StableAgent() override;
    std::string typeName() const override { return "StableAgent"; }

    // An ordinary agent whose time, timers and frames advance in fixed steps.
    engine::Agent::Ptr newAgent();
    // Detaches from the parent: no more steps. Fires `destroy` once and
    // removes the agents made from it.
    void remove();
    bool removed() const { return removed_; }

    double time() const { return clock_; }
    double interval() const { return interval_; }

    engine::Dispatcher<double, double> enterFrame;  // (clock after the step, step length)
    engine::Dispatcher<> destroy;

private:
    StableAgent(double interval) : interval_(interval) {}
    void onParentFrame(double parentTime);

    std::weak_ptr<engine::Agent> parent_;
    engine::ListenerId frameId_ = 0, destroyId_ = 0;
    engine::Agent::Ptr steps_ = engine::Agent::makeRoot();  // parent of the agents made from this one
    double interval_;
    double clock_ = 0;
    bool removed_ = false;
};

// newStableAgent of a run-time agent.
inline StableAgent::Ptr newStableAgent(const engine::Agent::Ptr& parent, double interval = 0.016) {
    return StableAgent::create(parent, interval);
}

}  // namespace velmora
