#pragma once
// On-demand downloads of files the local update index does not list: a
// queue served one run at a time. A request never fails; its continuation
// runs when its run has ended, whatever the outcome.

#include <functional>
#include <set>
#include <string>

namespace velmora::updateManager {

// Queues a path (relative to the packaged folder) with an optional continuation.
void addToUpdateChain(const std::string& path, std::function<void()> continuation = {});

// One run of the shared second-stage updater restricted to `paths`; calls
// `callback` once when the run ends. The boot layer installs it, since the
// updater lives above this library.
using UpdateFiles = std::function<void(const std::set<std::string>& paths, std::function<void()> callback,
                                       std::function<void(const std::string&)> onFileDone)>;
void setUpdateFiles(UpdateFiles fn);

bool working();
std::size_t queued();

}  // namespace velmora::updateManager
