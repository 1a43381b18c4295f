#pragma once
// The launcher: makes the system fonts, shows the update screen, runs the
// second update stage (every file but the framework and launcher folders)
// and hands over to the scripts' main module.

#include <string>

namespace velmora::launcher {

void run();

// The update screen's progress text ("更新资源数量:" and, while files arrive, done/total).
const std::string& progressText();

}  // namespace velmora::launcher
