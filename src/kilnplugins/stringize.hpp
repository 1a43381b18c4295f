#pragma once
// The table-literal text of the local data files: `stringize` writes values
// as a short program text, `eval` reads such a text back. The reader is a
// strict parser of exactly that grammar; it runs nothing.

#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Value.hpp"

namespace velmora {

// The text of all the values, or none when one cannot be written; then
// `error` (when given) receives "Unserializable data in parameter #n".
std::optional<std::string> stringize(std::span<const engine::Value> values, std::string* error = nullptr);
inline std::optional<std::string> stringize(std::initializer_list<engine::Value> values, std::string* error = nullptr) {
    return stringize(std::span<const engine::Value>(values.begin(), values.size()), error);
}

// A text that is not a table literal; the message says where and why.
struct EvalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The values a table-literal text returns, in order; shared tables come back
// as one table each, cycles as cycles. Throws EvalError.
engine::Values eval(std::string_view text);

}  // namespace velmora
