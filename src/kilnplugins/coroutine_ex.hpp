#pragma once
// Coroutines that wait for a signal. A Coroutine runs its body, a C++20
// coroutine, up to its next suspension at each resume(); inside it,
// co_await yield_() suspends, co_await yieldForCount(c) suspends c times,
// co_await sign.waitFor() suspends until the signal notifies it.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Value.hpp"

namespace velmora::coroutine_ex {

class Coroutine;

// The return type of a coroutine body.
class Routine {
public:
    struct promise_type {
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    Handle handle() const { return h_; }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_{};
};

class Sign;

class Coroutine : public std::enable_shared_from_this<Coroutine> {
public:
    using Body = std::function<Routine()>;
    using Ptr = std::shared_ptr<Coroutine>;

    // Made suspended; the first resume() starts the body.
    static Ptr create(Body body);
    // Runs the body up to its next suspension; false when it had already ended.
    // An error of the body passes to the caller.
    bool resume(engine::Values args = {});
    bool done() const;
    // The arguments of the resume that continued the body last.
    const engine::Values& resumeArgs() const { return args_; }
    // The coroutine whose body is running, or null on the main thread.
    static Coroutine* running();

private:
    friend class Sign;
    friend struct YieldCount;
    friend struct WaitFor;
    Coroutine() = default;
    Body body_;
    Routine routine_;
    engine::Values args_;
    int skips_ = 0;                  // resumes that only yield again (yieldForCount)
    const Sign* waiting_ = nullptr;  // the signal whose notification alone continues it
};

struct YieldCount {
    int count;
    bool await_ready() const noexcept { return count <= 0; }
    void await_suspend(std::coroutine_handle<>) const;
    const engine::Values& await_resume() const;
};

// Suspends once; gives the arguments of the resume that continues it.
inline YieldCount yield_() { return YieldCount{1}; }
// Suspends `c` times.
inline YieldCount yieldForCount(int c) { return YieldCount{c}; }

// Called inside a coroutine body: an operation that resumes this coroutine
// with its arguments (what the resumed body raises is dropped). Outside any
// coroutine raises "Cannot yield main coroutine thread.".
std::function<void(engine::Values)> resumer();

struct WaitFor {
    Sign* sign;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    const engine::Values& await_resume() const;
};

class Sign {
public:
    WaitFor waitFor() { return WaitFor{this}; }
    // Resumes every coroutine waiting now with `args`; later waiters wait for the next one.
    void notifyAll(engine::Values args = {});
    // Resumes one waiting coroutine; nothing when none waits.
    void notify(engine::Values args = {});
    void operator()() { notifyAll(); }
    std::size_t waiting() const { return waiting_.size(); }

private:
    friend struct WaitFor;
    std::vector<Coroutine::Ptr> waiting_;
};
inline Sign newSign() { return Sign(); }

}  // namespace velmora::coroutine_ex
