#pragma once
// A console monitor of loaded resources and memory use, for developers:
// one line per resource loaded or unloaded, and a summary 5 s after start
// and every 20 s after that.

#include <cstddef>
#include <string>

namespace velmora::memory {

// Starts the monitor (once; later calls do nothing).
void start();
// Bytes of loaded resources, in all and of one type.
std::size_t total();
std::size_t ofType(const std::string& type);

}  // namespace velmora::memory
