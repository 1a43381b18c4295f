#pragma once
// The operating-system name the client runs under. The desktop build is
// "win32"; a phone build is "android" or "ios". Tests and developer tools
// can emulate a phone system to drive its paths on the desktop.

#include <string>

namespace engine::platform {

inline constexpr const char* kDesktop = "win32";

const std::string& osName();
bool isDesktop();
// Emulates another system until the next reset.
void setOsName(std::string name);

}  // namespace engine::platform
