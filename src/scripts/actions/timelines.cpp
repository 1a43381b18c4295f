#include "scripts/actions/timelines.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"

namespace velmora::timelines {

std::string uriOf(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '.') c = '/';
    return "res://" + path + ".json";
}

engine::Value load(const std::string& name) {
    std::string uri = uriOf(name);
    auto text = engine::files::read(engine::resolveResourcePath(uri));
    if (!text) {
        engine::log::print("Cannot open uri " + uri);
        return {};
    }
    try {
        engine::Value data = engine::json::parse(*text);
        if (data.isTable()) return data;
        engine::log::print("timeline " + name + " is not a table");
    } catch (const engine::json::Error& e) {
        engine::log::print("timeline " + name + ": " + e.what());
    }
    return {};
}

}  // namespace velmora::timelines
