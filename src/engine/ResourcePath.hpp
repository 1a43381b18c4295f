#pragma once
// The hook through which every resource URI passes before it is opened, so
// that the client can put updated copies and screen variants in front of the
// packaged file. Without a hook a URI stands for itself.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Installs the hook (an empty function removes it).
void setResourcePathHook(std::function<std::string(std::string_view uri)> hook);
// The URI to open for `uri`: the hook's answer, or `uri` itself when none is set.
std::string resolveResourcePath(std::string_view uri);
// Whether a hook is installed (an engine reset removes it).
bool hasResourcePathHook();

}  // namespace engine
