#pragma once
// Fixtures of the animation and particle tests, made in code: a sprite sheet
// (XML property list and PNG) and particle descriptions.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Files.hpp"
#include "engine/Image.hpp"
#include "engine/Value.hpp"
#include "support/TestImages.hpp"

namespace motionfixtures {

struct Rgb {
    std::uint8_t r, g, b;
};

inline void fill(engine::Image& img, int x0, int y0, int w, int h, Rgb c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            auto* p = img.at(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
}

inline std::string plistDoc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           body + "</plist>\n";
}

inline std::string key(const std::string& k) { return "<key>" + k + "</key>"; }
inline std::string str(const std::string& k, const std::string& v) { return key(k) + "<string>" + v + "</string>"; }
inline std::string num(const std::string& k, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return key(k) + "<real>" + buf + "</real>";
}

// The hero sheet, written to data://sheets/hero.plist and hero.png (256 × 64):
// Run in five directions and Kick in two (DD, LL), two 32 × 32 frames each,
// Idle of one frame, and "flag_01.png", 24 × 16 upright, stored rotated a
// quarter turn clockwise (red left half, blue right half). Every frame has a
// white bar along its top edge, and the 32 × 32 ones along their left edge
// too, so orientation and mirroring show. Some names carry the
// sheet's base name, which the reader drops.
inline const std::vector<std::string>& heroSets() {
    static const std::vector<std::string> sets{"Run_DD", "Run_LD",  "Run_LL",  "Run_LU",
                                               "Run_UU", "Kick_DD", "Kick_LL", "Idle"};
    return sets;
}

inline Rgb heroColour(std::size_t set, int frame) {
    static const Rgb base[] = {{230, 60, 60},  {240, 160, 40}, {220, 220, 50}, {60, 200, 80},
                               {60, 160, 230}, {160, 80, 220}, {230, 90, 180}, {140, 140, 140}};
    Rgb c = base[set];
    if (frame == 2) c = {std::uint8_t(c.r / 2), std::uint8_t(c.g / 2), std::uint8_t(c.b / 2)};
    return c;
}

inline std::string heroSheet() {
    engine::Image img(256, 64);
    std::string frames;
    int cell = 0;
    auto frameEntry = [&](const std::string& name, const std::string& rect, bool rotated, const std::string& size) {
        frames += key(name) + "<dict>" + str("frame", rect) + key("offset") + "<string>{0,0}</string>" +
                  key("rotated") + (rotated ? "<true/>" : "<false/>") + str("sourceColorRect", "{{0,0}," + size + "}") +
                  str("sourceSize", size) + "</dict>\n";
    };
    for (std::size_t s = 0; s < heroSets().size(); ++s) {
        const std::string& set = heroSets()[s];
        int count = set == "Idle" ? 1 : 2;
        for (int f = 1; f <= count; ++f, ++cell) {
            int x = (cell % 8) * 32, y = (cell / 8) * 32;
            fill(img, x, y, 32, 32, heroColour(s, f));
            fill(img, x, y, 32, 4, {255, 255, 255});
            fill(img, x, y, 4, 32, {255, 255, 255});
            std::string name = (s % 2 ? "hero_" : "") + set + "_0" + std::to_string(f) + ".png";
            frameEntry(name, "{{" + std::to_string(x) + "," + std::to_string(y) + "},{32,32}}", false, "{32,32}");
        }
    }
    // Upright 24 × 16; stored 16 wide and 24 high: upright (x, y) is stored (15 − y, x).
    int fx = (cell % 8) * 32, fy = (cell / 8) * 32;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            Rgb c = y < 3 ? Rgb{255, 255, 255} : (x < 12 ? Rgb{220, 30, 30} : Rgb{30, 60, 220});
            fill(img, fx + 15 - y, fy + x, 1, 1, c);
        }
    frameEntry("flag_01.png", "{{" + std::to_string(fx) + "," + std::to_string(fy) + "},{24,16}}", true, "{24,16}");
    std::string doc = plistDoc("<dict>" + key("frames") + "<dict>\n" + frames + "</dict>" + key("metadata") + "<dict>" +
                               key("format") + "<integer>2</integer>" + str("realTextureFileName", "hero.png") +
                               str("textureFileName", "hero.png") + str("size", "{256,64}") + "</dict></dict>\n");
    engine::files::write("data://sheets/hero.png", testsupport::pngBytes(img));
    engine::files::write("data://sheets/hero.plist", doc);
    return "data://sheets/hero.plist";
}

// A particle description as a property list; `extra` holds more entries.
inline std::string particleDoc(const std::map<std::string, double>& values, const std::string& extra = "") {
    std::string body;
    for (const auto& [k, v] : values) body += num(k, v) + "\n";
    return plistDoc("<dict>\n" + body + extra + "</dict>\n");
}

// A description record in memory.
inline engine::Value psd(const std::map<std::string, double>& values) {
    auto t = engine::Value::table();
    for (const auto& [k, v] : values) t.set(k, v);
    return t;
}

}  // namespace motionfixtures
