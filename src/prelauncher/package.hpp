#pragma once
// Build constants that the login and settings screens show.

#include <cstdint>

namespace velmora::package {

inline constexpr std::int64_t Package = 2015032401;
inline constexpr const char* VersionString = "2015.03.27.01";
inline constexpr int GoogleVersionCode = 12;
inline constexpr int Version = 0;

}  // namespace velmora::package
