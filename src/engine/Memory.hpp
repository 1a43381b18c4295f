#pragma once
// How much the process has allocated, for the memory monitor.

#include <cstddef>

namespace engine::memory {

// Bytes in use on the heap (0 where the platform cannot tell).
std::size_t heapBytes();

}  // namespace engine::memory
