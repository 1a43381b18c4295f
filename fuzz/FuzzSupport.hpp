#pragma once
// What the targets that read through files share: a data folder in memory,
// a quiet console and a fresh engine per input.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"

namespace fuzzsupport {

// "data://" under /dev/shm (writes there are synced, so the disk stays out
// of the loop), the packaged folder as "res://", the console silenced.
inline const std::filesystem::path& dataRoot() {
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::path("/dev/shm") / ("velmora-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        engine::files::setDataRoot(p);
        engine::files::setResRoot(std::filesystem::path(VELMORA_SOURCE_DIR) / "res");
        engine::log::setSink([](std::string_view) {});
        return p;
    }();
    // Registered after the path is made, so it runs before the path is destroyed.
    static const bool cleaned = (std::atexit([] {
                                     std::error_code ec;
                                     std::filesystem::remove_all(dataRoot(), ec);
                                 }),
                                 true);
    (void)cleaned;
    return root;
}

// A fresh engine and module state, then `bytes` as the file at uri.
inline void freshFile(std::string_view uri, std::string_view bytes) {
    dataRoot();
    engine::resetAll();
    engine::files::write(uri, bytes);
}

inline std::string utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6)), s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12)), s += char(0x80 | ((cp >> 6) & 0x3F)), s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18)), s += char(0x80 | ((cp >> 12) & 0x3F)), s += char(0x80 | ((cp >> 6) & 0x3F)),
            s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace fuzzsupport
