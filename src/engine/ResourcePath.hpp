#pragma once
// The path filter every resource load goes through: the resource filter of
// the client installs a hook so that downloaded files shadow packaged ones.

#include <functional>
#include <string>
#include <utility>

namespace engine {

using ResourcePathHook = std::function<std::string(const std::string& uri)>;

namespace detail {
inline ResourcePathHook& resourcePathHook() {
    static ResourcePathHook hook;
    return hook;
}
}  // namespace detail

// An empty hook restores the identity.
inline void setResourcePathHook(ResourcePathHook hook) { detail::resourcePathHook() = std::move(hook); }

inline std::string resolveResourcePath(const std::string& uri) {
    const auto& hook = detail::resourcePathHook();
    return hook ? hook(uri) : uri;
}

}  // namespace engine
