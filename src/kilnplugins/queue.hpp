/*
 * Stores the elements in one vector laid out as a heap, so the next element to leave sits at the
 * front. push appends and lifts the new element towards the root; pop takes the front, puts the
 * last element there and lets siftDown restore the order. Both lean on before_, whose answers must
 * not change for elements already held.
 */
#pragma once
// A binary-heap priority queue: smallest first, largest first, or by a
// comparison that says whether its first element goes before the second.

#include <concepts>
#include <functional>
#include <utility>
#include <vector>

#include "kilnplugins/kiln_error.hpp"

namespace velmora {

template <class T>
class PriorityQueue {
public:
    using Before = std::function<bool(const T& a, const T& b)>;

    // true: smallest first; false: largest first.
    template <class B>
    requires std::same_as<B, bool>
    explicit PriorityQueue(B smallestFirst)
        : before_(smallestFirst ? Before([](const T& a, const T& b) { return a < b; })
                                : Before([](const T& a, const T& b) { return b < a; })) {}
    explicit PriorityQueue(Before before) : before_(std::move(before)) {}

    void push(T elem) {
        heap_.push_back(std::move(elem));
        std::size_t i = heap_.size();  // 1-based positions, parent at i / 2
        // A strict comparison is false for equal elements, so a new one rises past an equal
        // parent: ties do not leave in push order.
        while (i > 1 && !before_(at(i / 2), at(i))) {
            std::swap(at(i / 2), at(i));
            i /= 2;
        }
    }
    bool empty() const { return heap_.empty(); }
    std::size_t count() const { return heap_.size(); }
    const T& top() const {
        if (heap_.empty()) raise("队列为空!");
        return heap_.front();
    }
    T pop() {
        if (heap_.empty()) raise("队列为空!");
        T first = std::move(heap_.front());
        // With a single element this would move it onto itself, so it is only removed.
        if (heap_.size() > 1) heap_.front() = std::move(heap_.back());
        heap_.pop_back();
        siftDown();
        return first;
    }

private:
    T& at(std::size_t i) { return heap_[i - 1]; }
    void siftDown() {
        std::size_t n = heap_.size(), i = 1;
        while (2 * i <= n) {
            std::size_t c = 2 * i;
            // Takes the child that goes first: with children 5 and 3, smallest first, c steps on
            // to the 3.
            if (c + 1 <= n && before_(at(c + 1), at(c))) ++c;
            if (before_(at(i), at(c))) break;
            std::swap(at(i), at(c));
            i = c;
        }
    }

    Before before_;
    std::vector<T> heap_;
};

}  // namespace velmora
