#pragma once
// For the engine's readers only: building values and new tables in place.

#include <memory>
#include <string>
#include <string_view>

#include "engine/Value.hpp"

namespace engine::detail {

// A reader takes pool blocks one after another, and the next free block of a
// size is cold by then: it is fetched while this one is filled.
inline void prefetchNext(std::size_t bytes) {
    if (bytes == 0 || bytes > pool::kLargest) return;
    if (auto* f = pool::detail::cache().heads[pool::detail::classOf(bytes)]) __builtin_prefetch(f, 1);
}
template <class T>
struct Prefetching : pool::Allocator<T> {
    Prefetching() = default;
    template <class U>
    Prefetching(const Prefetching<U>&) {}
    T* allocate(std::size_t n) {
        T* p = pool::Allocator<T>::allocate(n);
        prefetchNext(n * sizeof(T));
        return p;
    }
};

// What the fast readers write directly: the parts of a table they have just
// made, values they know to be nil, and strings that live for ever.
struct InPlace {
    static auto& list(Table& t) { return t.list_; }
    static auto& slots(Table& t) { return t.hash_; }
    // `v` is nil, so it is made again in place rather than assigned.
    static void setInteger(Value& v, std::int64_t i) { std::construct_at(&v, static_cast<long long>(i)); }
    static void setReal(Value& v, double d) { std::construct_at(&v, d); }
    static void setBoolean(Value& v, bool b) { std::construct_at(&v, b); }
    static void setString(Value& v, std::string_view s) {
        std::construct_at(&v);
        v.type_ = Value::Type::String;
        std::construct_at(&v.ptr_, std::allocate_shared<std::string>(pool::Allocator<std::string>(), s));
    }
    static void setTable(Value& v, std::shared_ptr<Table>&& t) {
        std::construct_at(&v);
        v.type_ = Value::Type::Table;
        std::construct_at(&v.ptr_, std::move(t));
    }
    // A string value that refers to `s` without owning it; `s` must live for ever.
    static Value lasting(const std::string& s) {
        Value v;
        v.type_ = Value::Type::String;
        v.ptr_ = std::shared_ptr<void>(std::shared_ptr<void>(), const_cast<std::string*>(&s));
        return v;
    }
};
}  // namespace engine::detail
