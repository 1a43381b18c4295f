/*
 * Advances a tree of agents, each on its own clock: step scales the parent's delta by the agent's
 * ratio, runs the due timers, fires enterFrame and then steps the children. A paused agent returns
 * before all of this, so its children stand still too. Callbacks may remove the agent, so removed_
 * is tested again after they run.
 */
#include "engine/Agent.hpp"

#include <algorithm>

namespace engine {

Agent::Ptr Agent::makeRoot() { return Ptr(new Agent()); }

Agent::~Agent() = default;

Agent::Ptr Agent::newAgent() {
    Ptr child(new Agent());
    child->parent_ = weak_from_this();
    if (removed_) {
        child->removed_ = true;  // a child of a removed agent never runs
    } else {
        children_.push_back(child);
    }
    return child;
}

TimerId Agent::timeout(double seconds, std::function<void()> fn) {
    if (removed_) return 0;
    timers_.push_back(Timer{++lastTimer_, time_ + seconds, 0, std::move(fn)});
    return lastTimer_;
}

TimerId Agent::interval(double seconds, std::function<void()> fn) {
    if (removed_) return 0;
    // A stored period of 0 means a timeout, so an interval of 0 gets a tiny period instead and
    // keeps repeating.
    double period = seconds > 0 ? seconds : 1e-9;
    timers_.push_back(Timer{++lastTimer_, time_ + period, period, std::move(fn)});
    return lastTimer_;
}

bool Agent::cancel(TimerId id) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

void Agent::nextTick(std::function<void()> fn) {
    if (removed_) return;
    enterFrame.addOnce([fn = std::move(fn)](double, double) { fn(); });
}

void Agent::remove() {
    if (removed_) return;
    removed_ = true;
    Ptr self = shared_from_this();  // stays alive until this call ends
    if (auto p = parent_.lock()) p->detachChild(this);
    // Each child's remove() calls back into detachChild here; with the list moved out, that cannot
    // disturb the loop below.
    auto kids = std::move(children_);
    children_.clear();
    for (auto& c : kids) c->remove();
    timers_.clear();
    enterFrame.clear();
    destroyed.fire();
    destroyed.clear();
}

void Agent::detachChild(const Agent* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const Ptr& p) { return p.get() == child; });
    if (it != children_.end()) children_.erase(it);
}

void Agent::runTimers() {
    // Fire due timers in order of their due time; stop as soon as the agent goes.
    for (;;) {
        if (removed_ || paused_) return;
        auto it = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
            return a.due < b.due || (a.due == b.due && a.id < b.id);
        });
        if (it == timers_.end() || it->due > time_ + 1e-12) return;
        // The callback is taken out before it runs, as it may cancel its own timer or add others,
        // which would invalidate `it`.
        std::function<void()> fn;
        if (it->period > 0) {
            fn = it->fn;
            it->due += it->period;
            // With period 1 and due 1, a frame that ends at 3.5 fires once and sets the next due
            // time to 4.5.
            if (it->due <= time_) it->due = time_ + it->period;  // no burst after a long frame
        } else {
            fn = std::move(it->fn);
            timers_.erase(it);
        }
        fn();
    }
}

void Agent::step(double parentDelta) {
    if (removed_ || paused_) return;
    Ptr self = shared_from_this();
    double dt = parentDelta * ratio_;
    time_ += dt;
    runTimers();
    if (removed_) return;
    enterFrame.fire(time_, dt);
    if (removed_) return;
    // A copy, since a child's step may add or remove siblings: a removed one returns at once from
    // its own step, an added one waits for the next frame.
    auto kids = children_;
    for (auto& c : kids) {
        if (removed_) return;
        if (c->parent_.lock().get() == this) c->step(dt);
    }
}

}  // namespace engine
