/*
 * Scans the arguments for the screen size and font flags and applies each as it is met, so flags
 * before a bad one stay applied when its message is returned.
 */
#include "engine/DeviceFlags.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/Font.hpp"
#include "engine/Screen.hpp"

namespace engine {

std::optional<std::string> applyDeviceFlags(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a != "--size" && a != "--font") continue;
        if (i + 1 >= argc) return std::string(a) + " needs a value";
        // Steps past the value, so it is never itself taken for a flag.
        std::string_view v = argv[++i];
        if (a == "--size") {
            auto size = screen::parseSize(v);
            if (!size) return "--size needs WIDTHxHEIGHT in pixels, as in 1136x640, not \"" + std::string(v) + "\"";
            screen::setCommandLineSize(size);
        } else {
            std::error_code ec;
            // With ec, a failed query counts as no file instead of throwing.
            if (!std::filesystem::is_regular_file(v, ec)) return "--font: no font file " + std::string(v);
            fonts::setSystemFontPath(std::string(v));
        }
    }
    return std::nullopt;
}

}  // namespace engine
