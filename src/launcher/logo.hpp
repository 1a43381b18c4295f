#pragma once
// The channel logo of phone builds: the logos fade in, hold and fade out
// while the login screen's preload list loads, then the scripts' main
// module takes over whether or not the preload has finished.

#include <string>
#include <vector>

namespace velmora::logo {

void run();

// The login screen's preload list, the table "settings.loadingLauncher" (read
// through the resource filter): pictures, layouts and sprite actions. An
// absent or damaged table counts as empty.
struct PreloadList {
    std::vector<std::string> images, layouts, animations;
};
PreloadList preloadList();

// The logo images of this build's channel.
std::vector<std::string> logos();

}  // namespace velmora::logo
