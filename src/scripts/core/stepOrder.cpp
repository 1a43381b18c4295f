#include "scripts/core/stepOrder.hpp"

#include <algorithm>

namespace velmora::match {

struct StepOrder::Entry {
    Phase phase;
    std::uint64_t seq;
    // Shared so that a listener that removes itself finishes its call.
    std::shared_ptr<Fn> fn;
    std::uint64_t since = 0;  // the step during which it was installed
    bool alive = true;
};

struct StepOrder::Core {
    std::vector<std::shared_ptr<Entry>> entries;  // by phase, then by making
    std::vector<std::shared_ptr<Entry>> pending;  // made during a step
    std::uint64_t step = 0;
    std::uint64_t lastSeq = 0;
    bool stepping = false;
    bool dead = false;  // entries were removed during a step
    bool held = false;

    void add(const std::shared_ptr<Entry>& e) {
        auto at = std::upper_bound(entries.begin(), entries.end(), e, [](const auto& a, const auto& b) {
            return a->phase < b->phase || (a->phase == b->phase && a->seq < b->seq);
        });
        entries.insert(at, e);
    }
    void compact() {
        std::erase_if(entries, [](const auto& e) { return !e->alive; });
        dead = false;
    }
    void run(double time, double dt) {
        ++step;
        stepping = true;
        for (std::size_t i = 0; i < entries.size() && !held; ++i) {
            Entry& e = *entries[i];
            if (!e.fn || e.since >= step) continue;
            auto keep = e.fn;
            (*keep)(time, dt);
        }
        stepping = false;
        for (auto& e : pending) add(e);
        pending.clear();
        if (dead) compact();
    }
};

StepOrder::StepOrder(const engine::Agent::Ptr& rtAgent) : core_(std::make_shared<Core>()), agent_(rtAgent) {
    std::weak_ptr<Core> weak = core_;
    listener_ = rtAgent->enterFrame.add([weak](double t, double dt) {
        if (auto c = weak.lock()) c->run(t, dt);
    });
}

StepOrder::~StepOrder() {
    if (auto a = agent_.lock()) a->enterFrame.remove(listener_);
}

StepOrder::Slot StepOrder::slot(Phase phase) {
    Slot s;
    s.core_ = core_;
    s.entry_ = std::make_shared<Entry>(Entry{phase, ++core_->lastSeq, nullptr});
    if (core_->stepping) {
        core_->pending.push_back(s.entry_);
    } else {
        core_->add(s.entry_);
    }
    return s;
}

std::uint64_t StepOrder::steps() const { return core_->step; }

void StepOrder::hold() { core_->held = true; }

void StepOrder::release() { core_->held = false; }

bool StepOrder::held() const { return core_->held; }

StepOrder::Slot& StepOrder::Slot::operator=(Slot&& o) noexcept {
    if (this != &o) {
        release();
        core_ = std::move(o.core_);
        entry_ = std::move(o.entry_);
    }
    return *this;
}

void StepOrder::Slot::install(Fn fn) {
    if (!entry_) return;
    auto c = core_.lock();
    entry_->since = c ? c->step : 0;
    entry_->fn = std::make_shared<Fn>(std::move(fn));
}

void StepOrder::Slot::clear() {
    if (entry_) entry_->fn.reset();
}

bool StepOrder::Slot::installed() const { return entry_ && entry_->fn; }

void StepOrder::Slot::release() {
    if (!entry_) return;
    entry_->fn.reset();
    entry_->alive = false;
    if (auto c = core_.lock()) {
        std::erase(c->pending, entry_);
        if (c->stepping) {
            c->dead = true;
        } else {
            std::erase(c->entries, entry_);
        }
    }
    entry_.reset();
    core_.reset();
}

}  // namespace velmora::match
