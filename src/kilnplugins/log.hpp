#pragma once
// The desktop build's error log "data://kilnlog.log": entries stamped with
// the date and time, and errors numbered by their stack trace so that a
// repeat of a known error is one short line. error() always raises; on
// phone builds writing does nothing.

#include <string>
#include <vector>

namespace velmora::log {

inline constexpr const char* kFile = "data://kilnlog.log";

// Starts a new in-memory log from the file's content and a start line.
const std::vector<std::string>& load();
// Appends a stamped entry and rewrites the file with the whole log.
void write(const std::string& str);
// Empties the in-memory log; the next write replaces the file with new entries only.
void clear();
// Logs the message and raises it (ScriptError with `message`): a new stack
// trace gets the next number and is logged whole, a trace seen before only
// prints its number.
void error(const std::string& message);

}  // namespace velmora::log
