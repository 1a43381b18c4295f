#pragma once
// The channel logo of phone builds: the logos fade in, hold and fade out
// while the login screen's preload list loads, then the scripts' main
// module takes over whether or not the preload has finished.

#include <string>
#include <vector>

namespace velmora::logo {

void run();

// The logo images of this build's channel.
std::vector<std::string> logos();

}  // namespace velmora::logo
