#pragma once
// Console logging. Tests may redirect the output to a sink.

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

// Prints one line to the console (or the sink).
void print(std::string_view line);
// While quiet, nothing is printed anywhere. Returns the previous state.
bool setQuiet(bool quiet);
bool quiet();
// Prints the line that `make` returns; `make` runs only when the line is printed.
template <class Make>
void printWith(Make&& make) {
    if (!quiet()) print(make());
}
// The current call stack, one frame per line.
std::string stackTrace(int skip = 1);
// Replaces the console; an empty function restores it. Returns the previous sink.
using Sink = std::function<void(std::string_view)>;
Sink setSink(Sink sink);

}  // namespace engine::log
