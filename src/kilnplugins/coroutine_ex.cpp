/*
 * Runs coroutine bodies and parks them on signals. resume() publishes the running coroutine in a
 * thread-local; the awaiters read it to leave a skip count or a signal on that coroutine, and the
 * next resume() looks at both before touching the handle. A Sign clears its mark and then resumes,
 * so its arguments become the result of the co_await.
 */
#include "kilnplugins/coroutine_ex.hpp"

#include "kilnplugins/kiln_error.hpp"

namespace velmora::coroutine_ex {

namespace {
thread_local Coroutine* current = nullptr;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

Coroutine::Ptr Coroutine::create(Body body) {
    Ptr co(new Coroutine());
    co->body_ = std::move(body);
    co->routine_ = co->body_();  // suspended at its start; the body lives in body_
    return co;
}

Coroutine* Coroutine::running() { return current; }

bool Coroutine::done() const { return !routine_.handle() || routine_.handle().done(); }

bool Coroutine::resume(engine::Values args) {
    if (done()) return false;
    if (waiting_) return true;  // only the signal continues it; this resume just yields again
    // After yieldForCount(3) skips_ is 2: two resumes end here and the third continues the body.
    if (skips_ > 0) {
        --skips_;
        return true;
    }
    // The body may drop the last outside reference to this object while it runs.
    Ptr keep = shared_from_this();
    args_ = std::move(args);
    // Restored after the body suspends, so a body that resumes another coroutine is current again
    // afterwards.
    Coroutine* outer = std::exchange(current, this);
    routine_.handle().resume();
    current = outer;
    if (auto err = routine_.handle().promise().error) {
        routine_.handle().promise().error = nullptr;
        std::rethrow_exception(err);
    }
    return true;
}

void YieldCount::await_suspend(std::coroutine_handle<>) const {
    if (current) current->skips_ = count - 1;
}

const engine::Values& YieldCount::await_resume() const {
    static const engine::Values none;
    return current ? current->args_ : none;
}

std::function<void(engine::Values)> resumer() {
    if (!current) raise("Cannot yield main coroutine thread.");
    std::weak_ptr<Coroutine> weak = current->shared_from_this();
    // The weak reference lets a callback outlive its coroutine; calling it then does nothing.
    return [weak](engine::Values args) {
        auto co = weak.lock();
        if (!co) return;
        try {
            co->resume(std::move(args));
        } catch (...) {
        }
    };
}

void WaitFor::await_suspend(std::coroutine_handle<>) const {
    if (!current) return;
    current->waiting_ = sign;
    sign->waiting_.push_back(current->shared_from_this());
}

const engine::Values& WaitFor::await_resume() const { return YieldCount{1}.await_resume(); }

void Sign::notifyAll(engine::Values args) {
    // Emptied first, so a body that waits again during this round joins the next one.
    auto old = std::exchange(waiting_, {});
    for (auto& co : old) {
        co->waiting_ = nullptr;
        co->resume(args);
    }
}

void Sign::notify(engine::Values args) {
    if (waiting_.empty()) return;
    auto co = waiting_.back();
    waiting_.pop_back();
    // Must be cleared before resume(), which otherwise returns without continuing the body.
    co->waiting_ = nullptr;
    co->resume(std::move(args));
}

}  // namespace velmora::coroutine_ex
