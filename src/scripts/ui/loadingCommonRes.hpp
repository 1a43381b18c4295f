#pragma once
// The common-image loader: for runs that skipped the update, the images of
// the common preload list go on the image load chain, each once for the
// life of the run.

#include <string>

namespace velmora::loadingCommonRes {

// Queues each image of "settings.loading.loadingCommon" not loaded through
// here before; each is marked once it has loaded.
void loadingRes();
// Whether the image has loaded through here.
bool loaded(const std::string& uri);

}  // namespace velmora::loadingCommonRes
