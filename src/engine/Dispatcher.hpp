#pragma once
// Typed event dispatcher. Listeners may be added or removed while it fires:
// a listener added during a call first runs at the next call, a listener
// removed during a call is not called afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;  // 0 is never a valid id

template <class... Args>
class Dispatcher {
public:
    using Listener = std::function<void(Args...)>;

    Dispatcher() = default;
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    ListenerId add(Listener fn) {
        auto e = std::make_shared<Entry>(Entry{++lastId_, std::move(fn), true});
        entries_.push_back(e);
        return e->id;
    }

    // Runs once, then removes itself (before the call, so a throw cannot repeat it).
    ListenerId addOnce(Listener fn) {
        auto holder = std::make_shared<ListenerId>(0);
        *holder = add([this, holder, fn = std::move(fn)](Args... args) {
            remove(*holder);
            fn(args...);
        });
        return *holder;
    }

    bool remove(ListenerId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    bool has(ListenerId id) const {
        for (const auto& e : entries_)
            if (e->id == id) return true;
        return false;
    }

    void clear() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Calls every listener present when the call starts, in order of adding.
    void fire(Args... args) {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->alive) e->fn(args...);
    }
    void operator()(Args... args) { fire(args...); }

    // Expires when the dispatcher is destroyed, so that a helper that removes
    // a listener later can tell whether the dispatcher is still there.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace engine
