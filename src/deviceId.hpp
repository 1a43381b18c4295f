#pragma once
// The device id that the server hands out at team creation, kept in
// "data://deviceid.dat".

#include <optional>
#include <string>
#include <string_view>

namespace velmora::deviceId {

// Replaces the stored id at once; false when it could not be written.
bool saveDeviceID(std::string_view id);
// The first line of the file, when it is exactly 32 characters long.
std::optional<std::string> getDeviceID();

}  // namespace velmora::deviceId
