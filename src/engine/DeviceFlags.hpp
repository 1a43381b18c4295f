#pragma once
// The desktop build's device flags: "--size WxH" sets the emulated screen
// (default 960x640) and "--font FILE" the system font. Other arguments are
// the caller's and are left alone.

#include <optional>
#include <string>

namespace engine {

// Applies the flags; returns a message for a malformed or unusable one.
std::optional<std::string> applyDeviceFlags(int argc, const char* const* argv);

}  // namespace engine
