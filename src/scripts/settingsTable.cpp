/*
 * Turns a dotted table name into a resource path, reads the file and decodes it, reporting both
 * failures as one Error type whose text starts with the path.
 */
#include "scripts/settingsTable.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/ResourcePath.hpp"

namespace velmora::settingsTable {

std::string uriOf(const std::string& name) {
    std::string path = name;
    // Every dot becomes a slash, so a name must not carry its own extension.
    for (char& c : path)
        if (c == '.') c = '/';
    return "res://" + path + ".json";
}

engine::Value read(const std::string& name) {
    std::string uri = uriOf(name);
    auto text = engine::files::read(engine::resolveResourcePath(uri));
    if (!text) throw Error(uri + ": cannot be read");
    try {
        return engine::json::parse(*text);
    } catch (const engine::json::Error& e) {
        throw Error(uri + ": " + e.what());
    }
}

}  // namespace velmora::settingsTable
