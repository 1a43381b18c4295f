// A bitmap font file in any bytes, read in the text form (first byte even)
// or the XML form (odd): a font or "wrong Font uri", and a font lays out and
// draws its own characters, before and after its pages have loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "support/RecordingBackend.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    bool xml = data[0] & 1;
    fuzzsupport::freshFile("data://fonts/f.fnt", {reinterpret_cast<const char*>(data) + 1, size - 1});
    velmora::setGlobal("IGNORE_FONT_CHAR_WARNING", engine::Value(true));
    std::shared_ptr<velmora::Font> font;
    try {
        font = xml ? velmora::Font::newWithXml("data://fonts/f.fnt") : velmora::Font::newWithUri("data://fonts/f.fnt");
    } catch (const velmora::ScriptError& e) {
        if (std::string(e.what()).rfind("wrong Font uri", 0) != 0) __builtin_trap();
        return 0;
    }
    std::string text = "A\n?";
    int n = 0;
    for (const auto& [cp, glyph] : font->data().chars) {
        if (++n > 16) break;
        if (cp < 0xD800 || (cp > 0xDFFF && cp <= 0x10FFFF)) text += fuzzsupport::utf8(cp);
    }
    testsupport::RecordingBackend backend;
    engine::Canvas canvas(&backend);
    for (int pass = 0; pass < 2; ++pass) {
        auto program = font->generateRenderer(text);
        program->draw(canvas, 10, 20);
        (void)program->size();
        engine::Engine::get().frames(1);  // the pages load
    }
    engine::resetAll();
    return 0;
}
