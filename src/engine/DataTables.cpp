#include "engine/DataTables.hpp"

#include <map>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"

namespace engine::tables {

namespace {
struct State {
    // By the path the hook chose, so a copy downloaded later in the run is read when it appears.
    std::map<std::string, Value, std::less<>> byPath;
};
State& state() { return moduleState<State>(); }

Value decode(std::string_view uri, const std::string& path) {
    auto text = files::read(path);
    if (!text) {
        log::print("Cannot open uri " + std::string(uri));
        return {};
    }
    try {
        return json::parse(*text);
    } catch (const json::Error& e) {
        log::print(std::string(uri) + " is damaged: " + e.what());
        return {};
    }
}
}  // namespace

std::string uriOf(std::string_view name) {
    std::string uri = "res://";
    for (char c : name) uri += c == '.' ? '/' : c;
    return uri + ".json";
}

Value load(std::string_view name) { return loadUri(uriOf(name)); }

Value loadUri(std::string_view uri) {
    std::string path = resolveResourcePath(uri);
    auto& cache = state().byPath;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    Value v = decode(uri, path);
    cache.emplace(std::move(path), v);
    return v;
}

}  // namespace engine::tables
