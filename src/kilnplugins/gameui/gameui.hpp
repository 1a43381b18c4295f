#pragma once
// The toolkit's entry module: layout documents converted once per URI and
// held for the life of the app, with the resources they name.

#include <string>

#include "kilnplugins/gameui/layoutData.hpp"

namespace velmora::gameui {

struct LoadRecord {
    std::string uri;
    layout::ResList resList;
    bool isLoaded() const { return true; }
};

// Converts the document (no preferred resolution) and caches the tree under
// the URI text as given, replacing an earlier entry. resList, when given, is
// filled too. A failed conversion caches nothing and throws.
LoadRecord loadCCBFile(const std::string& uri, layout::ResList* resList = nullptr);
// The cached tree, converted first on a miss.
layout::TreePtr loadFromCache(const std::string& uri);

}  // namespace velmora::gameui
