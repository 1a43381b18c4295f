#pragma once
// Next-tick scheduling and the error-first combinators. Every step gets a
// done callback as its last argument and calls it exactly once with an
// Error first (none for success) and, for the mapping forms, one result;
// a second call raises "Callback was already called.".

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::async {

// Runs fn once at the agent's next per-frame event.
void nextTick(const engine::Agent::Ptr& agent, std::function<void()> fn);
// The same on the engine's root agent.
void nextTick(std::function<void()> fn);

using Done = std::function<void(const Error&)>;
using Callback = std::function<void(const Error&)>;
template <class R>
using ResultDone = std::function<void(const Error&, R)>;
// Results by position; a position whose step has not reported is empty.
template <class R>
using Results = std::vector<std::optional<R>>;
template <class R>
using ResultsCallback = std::function<void(const Error&, const Results<R>&)>;

namespace detail {
[[noreturn]] void alreadyCalled();
void later(std::function<void()> fn);  // the root agent's next frame
}  // namespace detail

// Calls `iterator` for every element at once; the first error goes to
// `callback` at once and nothing is reported after it; all done: callback().
template <class T>
void each(const std::vector<T>& arr, std::function<void(const T&, Done)> iterator, Callback callback = nop) {
    if (!callback) callback = nop;
    if (arr.empty()) return callback(Error());
    struct Run {
        std::size_t left;
        Callback callback;
    };
    auto run = std::make_shared<Run>(Run{arr.size(), std::move(callback)});
    for (const auto& item : arr) {
        auto called = std::make_shared<bool>(false);
        iterator(item, [run, called](const Error& err) {
            if (*called) detail::alreadyCalled();
            *called = true;
            if (!run->callback) return;
            if (err) {
                auto cb = std::exchange(run->callback, nullptr);
                cb(err);
            } else if (--run->left == 0) {
                auto cb = std::exchange(run->callback, nullptr);
                cb(Error());
            }
        });
    }
}

// Like each, but with a result per element stored by position.
template <class T, class R>
void map(const std::vector<T>& arr, std::function<void(const T&, ResultDone<R>)> iterator,
         ResultsCallback<R> callback = nop) {
    if (!callback) callback = nop;
    if (arr.empty()) return callback(Error(), Results<R>{});
    struct Run {
        std::size_t left;
        Results<R> results;
        ResultsCallback<R> callback;
    };
    auto run = std::make_shared<Run>(Run{arr.size(), Results<R>(arr.size()), std::move(callback)});
    for (std::size_t i = 0; i < arr.size(); ++i) {
        auto called = std::make_shared<bool>(false);
        iterator(arr[i], [run, called, i](const Error& err, R value) {
            run->results[i] = std::move(value);
            if (*called) detail::alreadyCalled();
            *called = true;
            if (!run->callback) return;
            if (err) {
                auto cb = std::exchange(run->callback, nullptr);
                cb(err, run->results);
            } else if (--run->left == 0) {
                auto cb = std::exchange(run->callback, nullptr);
                cb(Error(), run->results);
            }
        });
    }
}

// One element at a time; the next starts after the previous succeeded, on
// the root agent's next frame when it completed before its step returned.
template <class T, class R>
void mapSeries(const std::vector<T>& arr, std::function<void(const T&, ResultDone<R>)> iterator,
               ResultsCallback<R> callback = nop) {
    if (!callback) callback = nop;
    if (arr.empty()) return callback(Error(), Results<R>{});
    struct Run : std::enable_shared_from_this<Run> {
        std::vector<T> arr;
        std::function<void(const T&, ResultDone<R>)> iterator;
        ResultsCallback<R> callback;
        Results<R> results;
        std::size_t index = 0;
        bool running = false;  // set while the iterator of the current step has not returned

        void step() {
            auto self = this->shared_from_this();
            auto called = std::make_shared<bool>(false);
            std::size_t i = index;
            running = true;
            struct Clear {
                bool& flag;
                ~Clear() { flag = false; }
            } clear{running};
            iterator(arr[i], [self, called, i](const Error& err, R value) {
                self->results[i] = std::move(value);
                if (*called) detail::alreadyCalled();
                *called = true;
                self->finished(err);
            });
        }
        void finished(const Error& err) {
            if (err) return callback(err, results);
            if (++index == arr.size()) return callback(Error(), results);
            auto self = this->shared_from_this();
            if (running) {
                detail::later([self] { self->step(); });
            } else {
                step();
            }
        }
    };
    auto run = std::make_shared<Run>();
    run->arr = arr;
    run->iterator = std::move(iterator);
    run->callback = std::move(callback);
    run->results.resize(arr.size());
    run->step();
}

template <class T>
void eachSeries(const std::vector<T>& arr, std::function<void(const T&, Done)> iterator, Callback callback = nop) {
    if (!callback) callback = nop;
    ResultsCallback<bool> cb = [callback](const Error& err, const Results<bool>&) { callback(err); };
    mapSeries<T, bool>(
        arr,
        [iterator](const T& item, ResultDone<bool> done) { iterator(item, [done](const Error& e) { done(e, true); }); },
        cb);
}

// Tasks are called with their done callback only; results by task position.
template <class R>
using Task = std::function<void(ResultDone<R>)>;

template <class R>
void parallel(const std::vector<Task<R>>& tasks, ResultsCallback<R> callback = nop) {
    map<Task<R>, R>(
        tasks, [](const Task<R>& task, ResultDone<R> done) { task(std::move(done)); }, std::move(callback));
}

template <class R>
void series(const std::vector<Task<R>>& tasks, ResultsCallback<R> callback = nop) {
    mapSeries<Task<R>, R>(
        tasks, [](const Task<R>& task, ResultDone<R> done) { task(std::move(done)); }, std::move(callback));
}

}  // namespace velmora::async
