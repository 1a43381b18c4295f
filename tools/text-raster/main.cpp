// Lays one line of text out in the client's system font (or a given font)
// and writes its alpha mask, for the content generators that draw words
// into pictures (tools/resgen/text.py):
//   text-raster [--font FILE] PIXELS TEXT
// Writes "WIDTH HEIGHT BASELINE\n" and then WIDTH * HEIGHT alpha bytes, top
// row first; BASELINE counts from the top row down.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Font.hpp"

namespace {

// The code points of UTF-8 text; a byte that starts no sequence stands for itself.
std::u32string codePoints(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t cp = extra ? b & (0x3F >> extra) : b;
        std::size_t k = 1;
        for (; k <= static_cast<std::size_t>(extra) && i + k < s.size(); ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (k != static_cast<std::size_t>(extra) + 1) cp = b, k = 1;
        out.push_back(cp);
        i += k;
    }
    return out;
}

int usage() {
    std::cerr << "usage: text-raster [--font FILE] PIXELS TEXT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string font;
    if (args.size() >= 2 && args[0] == "--font") {
        font = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) return usage();
    char* end = nullptr;
    long pixels = std::strtol(args[0].c_str(), &end, 10);
    if (*end != '\0' || pixels < 1 || pixels > 512) return usage();
    try {
        engine::fonts::FacePtr face = font.empty() ? engine::fonts::systemFace() : engine::fonts::loadFile(font);
        engine::fonts::PixelSize size{0, static_cast<int>(pixels)};
        engine::fonts::LineMetrics line = face->lineMetrics(size);
        int ascent = static_cast<int>(std::ceil(line.ascender));
        int height = std::max(1, ascent + static_cast<int>(std::ceil(-line.descender)));
        struct Placed {
            engine::fonts::Bitmap bitmap;
            int x;
        };
        std::vector<Placed> placed;
        double pen = 0;
        char32_t previous = 0;
        int width = 1;
        for (char32_t cp : codePoints(args[1])) {
            if (previous) pen += face->kerning(previous, cp, size);
            engine::fonts::Glyph g = face->render(cp, size);
            int x = static_cast<int>(std::lround(pen)) + g.bitmap.left;
            width = std::max(width, x + g.bitmap.width);
            placed.push_back({std::move(g.bitmap), x});
            pen += g.metrics.advance;
            previous = cp;
        }
        width = std::max(width, static_cast<int>(std::ceil(pen)));
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height, 0);
        for (const auto& p : placed)
            for (int y = 0; y < p.bitmap.height; ++y)
                for (int x = 0; x < p.bitmap.width; ++x) {
                    int tx = p.x + x, ty = ascent - p.bitmap.top + y;
                    if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
                    std::uint8_t& m = mask[static_cast<std::size_t>(ty) * width + tx];
                    m = std::max(m, p.bitmap.at(x, y));
                }
        std::printf("%d %d %d\n", width, height, ascent);
        std::fwrite(mask.data(), 1, mask.size(), stdout);
    } catch (const engine::fonts::Error& e) {
        std::cerr << "text-raster: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
