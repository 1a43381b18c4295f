#pragma once
// Typed event dispatcher. Listeners may be added or removed while it fires:
// a listener added during a call first runs at the next call, a listener
// removed during a call is not called afterwards.

#include <algorithm>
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
        entries_.push_back({e->id, e});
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
        auto it = find(id);
        if (it == entries_.end()) return false;
        it->entry->alive = false;
        // A hole rather than an erase: removing many listeners in the order
        // they came would otherwise move the rest up each time.
        it->entry.reset();
        if (++holes_ > 16 && holes_ * 2 > entries_.size()) {
            std::erase_if(entries_, [](const Slot& s) { return !s.entry; });
            holes_ = 0;
        }
        return true;
    }

    bool has(ListenerId id) const { return find(id) != entries_.end(); }

    void clear() {
        for (auto& s : entries_)
            if (s.entry) s.entry->alive = false;
        entries_.clear();
        holes_ = 0;
    }

    std::size_t size() const { return entries_.size() - holes_; }
    bool empty() const { return size() == 0; }

    // Calls every listener present when the call starts, in order of adding.
    void fire(Args... args) {
        if (empty()) return;
        auto snapshot = entries_;
        for (auto& s : snapshot)
            if (s.entry && s.entry->alive) s.entry->fn(args...);
    }
    void operator()(Args... args) { fire(args...); }

    // Expires when the dispatcher is destroyed, so that a helper that removes
    // a listener later can tell whether the dispatcher is still there.
    // Made on first ask: most dispatchers are never asked, and a widget holds many.
    std::weak_ptr<const void> lifetime() const {
        if (!alive_) alive_ = std::make_shared<const int>(0);
        return alive_;
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool alive;
    };
    struct Slot {
        ListenerId id;
        std::shared_ptr<Entry> entry;  // none once removed
    };
    // Slots stay in the order of adding, so their ids ascend.
    auto find(ListenerId id) {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Slot& s, ListenerId i) { return s.id < i; });
        return it != entries_.end() && it->id == id && it->entry ? it : entries_.end();
    }
    auto find(ListenerId id) const { return const_cast<Dispatcher*>(this)->find(id); }
    std::vector<Slot> entries_;
    std::size_t holes_ = 0;
    ListenerId lastId_ = 0;
    mutable std::shared_ptr<const int> alive_;
};

}  // namespace engine
