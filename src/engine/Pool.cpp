#include "engine/Pool.hpp"

#include <new>

namespace engine::pool::detail {

namespace {

// Empties the thread's cache when the thread ends. From then on the cache
// keeps nothing: blocks freed by destructors that run later go back to the heap.
struct ExitGuard {
    ~ExitGuard() {
        Cache& c = cache();
        for (std::size_t k = 0; k < kClasses; ++k) {
            while (Free* f = c.heads[k]) {
                unpoison(f, sizeOf(k));
                c.heads[k] = f->next;
                ::operator delete(f);
            }
        }
        c.room = 0;
    }
};

void start(Cache& c) {
    c.started = true;
    thread_local ExitGuard guard;
    c.room = kKeptBytes;
}

}  // namespace

void* allocateSlow(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    Cache& c = cache();
    if (!c.started) start(c);
    // Always the class's whole size: any thread may keep the block once it is freed.
    return ::operator new(sizeOf(classOf(bytes)));
}

void releaseSlow(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    Cache& c = cache();
    if (bytes <= kLargest && !c.started) {
        start(c);
        release(block, bytes);
        return;
    }
    ::operator delete(block);
}

}  // namespace engine::pool::detail
