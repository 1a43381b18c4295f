#pragma once
// The hand-written bitmap font of tests/fixtures/fonts/ with its page image,
// drawn here: "0", "1", "2", "|" and "A" as simple white strokes.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Files.hpp"
#include "engine/Image.hpp"
#include "support/EngineFixture.hpp"
#include "support/TestImages.hpp"

namespace textfixtures {

inline void plot(engine::Image& img, int x, int y) {
    std::uint8_t* p = img.at(x, y);
    p[0] = p[1] = p[2] = p[3] = 255;
}
inline void box(engine::Image& img, int l, int t, int r, int b) {  // filled, r and b exclusive
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) plot(img, x, y);
}

// 64 × 32; the glyph rectangles are those of digits.fnt.
inline engine::Image digitsPage() {
    engine::Image img(64, 32);
    box(img, 0, 0, 8, 2), box(img, 0, 10, 8, 12), box(img, 0, 0, 2, 12), box(img, 6, 0, 8, 12);  // 0
    box(img, 11, 0, 13, 12), box(img, 9, 10, 15, 12);                                            // 1
    box(img, 16, 0, 24, 2), box(img, 22, 0, 24, 6), box(img, 16, 5, 24, 7), box(img, 16, 5, 18, 12),
        box(img, 16, 10, 24, 12);   // 2
    box(img, 25, 0, 27, 14);        // |
    for (int y = 0; y < 12; ++y) {  // A
        box(img, std::max(32, 36 - y / 2), y, std::max(33, 36 - y / 2 + 1), y + 1);
        box(img, std::min(41, 37 + y / 2), y, std::min(42, 37 + y / 2 + 1), y + 1);
    }
    box(img, 33, 7, 41, 8);
    return img;
}

inline std::string fixtureText(const std::string& name) {
    std::ifstream in(testsupport::sourceDir() / "tests" / "fixtures" / "fonts" / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Both forms and the page under `dir` ("data://fonts/"); returns false on a write failure.
inline bool installDigits(const std::string& dir = "data://fonts/") {
    return engine::files::write(dir + "digits.fnt", fixtureText("digits.fnt")) &&
           engine::files::write(dir + "digits-xml.fnt", fixtureText("digits-xml.fnt")) &&
           engine::files::write(dir + "digits.png", testsupport::pngBytes(digitsPage()));
}

}  // namespace textfixtures
