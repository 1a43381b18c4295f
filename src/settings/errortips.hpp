#pragma once
// The error table: server error codes and the messages shown for them,
// read once from "res://settings/errortips.json" (code as text, message).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Value.hpp"

namespace velmora::errortips {

// The message for a numeric code, or null. Text codes never match.
const std::string* message(const engine::Value& code);
std::size_t count();

}  // namespace velmora::errortips
