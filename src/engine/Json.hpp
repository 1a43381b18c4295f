#pragma once
// JSON read into Value and written from it. Objects become tables with
// string keys (in document order), arrays list parts, null is nil.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Value.hpp"

namespace engine::json {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws json::Error with the position and reason for malformed text.
// Tables nest at most 513 deep. Whole numbers within 64 bits are integers,
// larger ones reals; null is an absent entry.
Value parse(std::string_view text);
// Bytes after a text that parsePadded may read (what they hold does not matter).
inline constexpr std::size_t kPadding = 64;
// parse for a text followed by at least kPadding readable bytes, which spares the reader a copy.
Value parsePadded(std::string_view text);
// The same result by the slower exact reader alone (it names the byte of an
// error); for checking the fast one.
Value parseExactly(std::string_view text);
// Tables with a list part only (or empty) become arrays, others objects.
// Non-string object keys are written as their text. Throws json::Error on
// values JSON cannot hold (functions, objects, cycles, NaN).
std::string stringify(const Value& v);

}  // namespace engine::json
