/*
 * Stores an id in a file and reads it back through the same resolved path; an id of another length
 * than 32 is written but reads back as none.
 */
#include "deviceId.hpp"

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"

namespace velmora::deviceId {

namespace {
// The "@" keeps the resource filter from redirecting the file.
constexpr const char* kPath = "@data://deviceid.dat";
}  // namespace

bool saveDeviceID(std::string_view id) { return engine::files::write(engine::resolveResourcePath(kPath), id); }

std::optional<std::string> getDeviceID() {
    auto text = engine::files::read(engine::resolveResourcePath(kPath));
    if (!text) return std::nullopt;
    // Without a newline find gives npos, and substr then takes the whole text.
    std::string line = text->substr(0, text->find('\n'));
    if (line.size() != 32) return std::nullopt;
    return line;
}

}  // namespace velmora::deviceId
