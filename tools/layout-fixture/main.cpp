// Writes layout documents, placeholder pictures and sprite sheets from a
// compact JSON description:
//   layout-fixture DESCRIPTION.json OUTDIR
// (tests/fixtures/layouts/allkinds.json is one). Paths in the description
// are relative to OUTDIR, which plays the part of "res://".
//
// A description: {"documents": [DOC...], "pictures": [{"uri", "w", "h"}...],
// "sheets": [{"uri": "x.plist", "frames": [{"name", "w", "h"}...]}...]}.
// DOC: {"uri", "binary" (optional second URI for a binary copy),
// "fileVersion" (5; below 4 the older form), "resolutions": [{"name",
// "width", "height"}...], "stageWidth", "stageHeight" (older form), "root": MEMBER}.
// MEMBER: {"kind" (editor class), "name" (absent: no member name), "class"
// (custom class), "pos": [x, y, type], "size": [w, h, type], "anchor": [ax, ay],
// "rotation", "scale": [sx, sy], "visible", "ignoreAnchor", "frames": {property:
// [sheet, frame]}, "selector", "props": {...}, "customProps": {...},
// "children": [MEMBER...]}.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "support/LayoutFixture.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: layout-fixture DESCRIPTION.json OUTDIR\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    engine::files::setResRoot(argv[2]);
    try {
        std::string failed = testsupport::layoutfixture::writeFromJson(engine::json::parse(text.str()));
        if (!failed.empty()) {
            std::cerr << "could not write " << failed << "\n";
            return 1;
        }
    } catch (const engine::json::Error& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
