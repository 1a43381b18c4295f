#pragma once
// Small blocks for values and tables on per-thread free lists: building and
// dropping a decoded message then costs a few instructions a block instead
// of a trip through malloc, whose per-thread cache keeps only a handful of
// blocks of each size. Every block stays its own heap block, so a block kept
// from a large message pins nothing else, and a thread keeps at most
// kKeptBytes of free blocks; the rest go back to the heap. A block may be
// freed on any thread.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_POOL_ASAN 1
#endif
#endif
#ifdef VELMORA_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine::pool {

constexpr std::size_t kLargest = 4096;        // larger blocks come from the heap each time
constexpr std::size_t kKeptBytes = 2u << 20;  // free blocks a thread keeps

namespace detail {
// Sizes in steps of 16 bytes up to 256, then of 128 bytes up to kLargest.
constexpr std::size_t kFine = 256, kFineStep = 16, kCoarseStep = 128;
constexpr std::size_t kFineClasses = kFine / kFineStep;
constexpr std::size_t kClasses = kFineClasses + (kLargest - kFine) / kCoarseStep;

constexpr std::size_t classOf(std::size_t n) {
    if (n <= kFine) return n == 0 ? 0 : (n - 1) / kFineStep;
    return kFineClasses + (n - kFine - 1) / kCoarseStep;
}
constexpr std::size_t sizeOf(std::size_t c) {
    return c < kFineClasses ? (c + 1) * kFineStep : kFine + (c + 1 - kFineClasses) * kCoarseStep;
}

struct Free {
    Free* next;
};
// Trivial, so that reaching it costs no initialisation check; it is emptied
// at thread exit by a guard that the slow path sets up.
struct Cache {
    Free* heads[kClasses];
    std::size_t room;  // bytes of free blocks the thread may still keep
    bool started;      // the exit guard is set up (room counts from then on)
};
inline Cache& cache() {
    static thread_local constinit Cache c{};
    return c;
}

// A kept block is poisoned but for its link, so a use after free is still
// caught and the leak check, which skips pointers held in poisoned memory,
// still reaches every block on the list (else a check during the run, as
// the fuzzer makes, reports all but the first as leaked).
inline void poison([[maybe_unused]] Free* p, [[maybe_unused]] std::size_t n) {
#ifdef VELMORA_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(p + 1, n - sizeof(Free));
#endif
}
inline void unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef VELMORA_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

void* allocateSlow(std::size_t bytes);
void releaseSlow(void* block, std::size_t bytes) noexcept;
}  // namespace detail

// The bytes of free blocks the calling thread keeps.
inline std::size_t keptBytes() {
    const detail::Cache& c = detail::cache();
    return c.started ? kKeptBytes - c.room : 0;
}

inline void* allocate(std::size_t bytes) {
    if (bytes <= kLargest) {
        std::size_t c = detail::classOf(bytes);
        detail::Cache& cache = detail::cache();
        if (detail::Free* f = cache.heads[c]) {
            detail::unpoison(f, detail::sizeOf(c));
            cache.heads[c] = f->next;
            cache.room += detail::sizeOf(c);
            return f;
        }
    }
    return detail::allocateSlow(bytes);
}

// `bytes` is the size the block was allocated with.
inline void release(void* block, std::size_t bytes) noexcept {
    if (block && bytes <= kLargest) {
        std::size_t c = detail::classOf(bytes), size = detail::sizeOf(c);
        detail::Cache& cache = detail::cache();
        if (cache.room >= size) {
            auto* f = static_cast<detail::Free*>(block);
            f->next = cache.heads[c];
            cache.heads[c] = f;
            cache.room -= size;
            detail::poison(f, size);
            return;
        }
    }
    detail::releaseSlow(block, bytes);
}

template <class T>
struct Allocator {
    static_assert(alignof(T) <= 16, "pool blocks are aligned to 16 bytes");
    using value_type = T;
    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::pool
