#pragma once
// On-demand downloads of files the local update index does not list: a
// queue served one run at a time. A request never fails; its continuation
// runs when its run has ended, whatever the outcome.

#include <functional>
#include <set>
#include <string>

#include "engine/Value.hpp"

namespace velmora::updateManager {

// Queues a path (relative to the packaged folder) with an optional continuation.
void addToUpdateChain(const std::string& path, std::function<void()> continuation = {});

// One run of the shared second-stage updater restricted to `paths`; calls
// `callback` once when the run ends. The boot layer installs it, since the
// updater lives above this library; without one every entry ends at once.
using UpdateFiles = std::function<void(const std::set<std::string>& paths, std::function<void()> callback,
                                       std::function<void(const std::string&)> onFileDone)>;
void setUpdateFiles(UpdateFiles fn);

// The revision the shared updater's local index holds for a path: an
// integer when listed, nil when not, false while no run has loaded the
// index. The boot layer installs the hook; without one the answer is nil.
using CheckFileUpdated = std::function<engine::Value(const std::string& path)>;
void setCheckFileUpdated(CheckFileUpdated fn);
engine::Value checkFileUpdated(const std::string& path);

// What runs once when the update manager loads, at its first use after this
// is set: the configuration module names the shared updater's install here,
// which puts the two hooks above in place. Kept until the next reset.
void setLoader(std::function<void()> loader);

bool working();
std::size_t queued();

}  // namespace velmora::updateManager
