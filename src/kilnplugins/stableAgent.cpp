/*
 * Re-times a parent agent's frames: each one lands in onParentFrame, which catches the clock up in
 * whole steps, telling enterFrame listeners first and then stepping the root under the agents from
 * newAgent.
 */
#include "kilnplugins/stableAgent.hpp"

namespace velmora {

StableAgent::Ptr StableAgent::create(const engine::Agent::Ptr& parent, double interval) {
    Ptr a(new StableAgent(interval > 0 ? interval : 0.016));
    a->parent_ = parent;
    // The parent's listeners own the agent until it is removed.
    a->frameId_ = parent->enterFrame.add([a](double t, double) { a->onParentFrame(t); });
    a->destroyId_ = parent->destroyed.add([a] { a->remove(); });
    return a;
}

StableAgent::~StableAgent() { steps_->remove(); }

engine::Agent::Ptr StableAgent::newAgent() { return steps_->newAgent(); }

void StableAgent::onParentFrame(double parentTime) {
    // A listener may call remove(), which drops the parent's listeners and the references they
    // hold; this one lasts until the loop ends.
    Ptr keep = shared_from_this();
    while (!removed_ && clock_ + interval_ < parentTime) {
        clock_ += interval_;
        enterFrame.fire(clock_, interval_);
        if (!removed_) steps_->step(interval_);
    }
}

void StableAgent::remove() {
    if (removed_) return;
    removed_ = true;
    Ptr keep = shared_from_this();
    if (auto p = parent_.lock()) {
        p->enterFrame.remove(frameId_);
        p->destroyed.remove(destroyId_);
    }
    steps_->remove();
    destroy.fire();
    destroy.clear();
    enterFrame.clear();
}

}  // namespace velmora
