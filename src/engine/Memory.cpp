/*
 * Reads glibc's allocator counters, adding blocks served by mmap to those in the arenas, or
 * reports 0.
 */
#include "engine/Memory.hpp"

#include <malloc.h>

namespace engine::memory {

std::size_t heapBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

}  // namespace engine::memory
