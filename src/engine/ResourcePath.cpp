#include "engine/ResourcePath.hpp"

#include <utility>

namespace engine {

namespace {
std::function<std::string(std::string_view)>& hook() {
    static std::function<std::string(std::string_view)> h;
    return h;
}
}  // namespace

void setResourcePathHook(std::function<std::string(std::string_view uri)> h) { hook() = std::move(h); }

std::string resolveResourcePath(std::string_view uri) {
    auto& h = hook();
    return h ? h(uri) : std::string(uri);
}

}  // namespace engine
