#pragma once
// The shared second-stage updater, loaded once and kept for the run, and the
// one-path runs that on-demand downloads make with it.

#include <functional>
#include <set>
#include <string>

#include "prelauncher/update.hpp"

namespace velmora::updateFiles {

// The instance the texture load chain and the on-demand downloads share.
Updater& sharedUpdater();

// The base address of the update server (the boot chain's update address).
void setUpdateUrl(std::string url);
const std::string& updateUrl();

// One run restricted to `paths`; `callback` runs once when it ends, with or without error.
void run(const std::set<std::string>& paths, std::function<void()> callback,
         std::function<void(const std::string&)> onFileDone = {});

// Makes the on-demand downloader use run() and the shared updater's index.
// The configuration module has the update manager do it when it loads.
void install();

}  // namespace velmora::updateFiles
