// A TrueType file in any bytes as the text code meets it: the check that
// refuses a font where it is named, then a font over the file that lays out
// and draws a text. A face that cannot serve is reported, never thrown.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "engine/Font.hpp"
#include "kilnplugins/ttffont.hpp"
#include "support/RecordingBackend.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::freshFile("data://fonts/f.ttf", {reinterpret_cast<const char*>(data), size});
    auto path = engine::files::localPath("data://fonts/f.ttf");
    if (!path) __builtin_trap();
    (void)engine::fonts::problemWith(*path);
    velmora::ttffont::Args args;
    args.pixelHeight = 16;
    args.textureWidth = args.textureHeight = 128;
    for (auto font : {velmora::ttffont::Font::createFromFile(*path, args), velmora::ttffont::Font::create([&] {
                          auto a = args;
                          a.uri = "data://fonts/f.ttf";
                          return a;
                      }())}) {
        try {
            auto program = font->generateRenderer("网络A|cff10415d0\n?");
            testsupport::RecordingBackend backend;
            engine::Canvas canvas(&backend);
            program->draw(canvas, 0, 0);
            (void)program->size();
        } catch (const std::exception& e) {
            // Only an atlas too small for one cell of a huge face may raise.
            if (std::string(e.what()).rfind("Too small texture", 0) != 0) __builtin_trap();
        }
    }
    engine::resetAll();
    return 0;
}
