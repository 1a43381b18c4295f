#include <gtest/gtest.h>

#include <functional>

#include "TextFixtures.hpp"
#include "engine/Files.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "support/EngineFixture.hpp"
#include "support/RecordingBackend.hpp"

namespace {

using velmora::Font;
using velmora::ScriptError;
using velmora::Text;

// One drawn glyph: l, t, r, b are its edges on the canvas and tl, tt, tr, tb the edges of its
// source rectangle in page pixels. The texture pointer is borrowed and serves to tell pages apart,
// so the font must outlive the quad.
struct Quad {
    double l, t, r, b;
    double tl, tt, tr, tb;
    const engine::Texture* texture;
};

class BitmapFontTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(textfixtures::installDigits());
    }
    // Returns the message of the ScriptError that fn raises, or an empty string when it raises
    // none. Other exceptions pass through and fail the test.
    static std::string raised(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "";
    }
    // The textured rectangles one draw of the text gives, block top-left at the origin.
    std::vector<Quad> quads(const std::shared_ptr<Font>& f, const std::string& text) {
        auto t = std::make_shared<Text>(f, text);
        // Puts the top-left corner of the text block on the origin, so expected positions can be
        // read straight from pen position plus glyph offset.
        t->setAnchor(-0.5, -0.5);
        testsupport::RecordingBackend backend;
        engine::Canvas c(&backend);
        auto node = engine::Node::create();
        t->draw(c, *node);
        std::vector<Quad> out;
        for (auto& call : backend.calls) {
            // Each recorded call is read as one glyph, with vertices 0 and 2 as its opposite
            // corners. Multiplying u and v by the page size turns them back into pixels.
            const auto& v = call.vertices;
            const auto* tex = call.state.texture;
            out.push_back({v[0].x, v[0].y, v[2].x, v[2].y, v[0].u * tex->width(), v[0].v * tex->height(),
                           v[2].u * tex->width(), v[2].v * tex->height(), tex});
        }
        return out;
    }
    std::shared_ptr<Font> digits() {
        auto f = Font::newWithUri("data://fonts/digits.fnt");
        frames(1);  // the page loads on a later frame
        return f;
    }
};

TEST_F(BitmapFontTest, TextAndXmlFormsGiveTheSameFont) {
    auto text = Font::newWithUri("data://fonts/digits.fnt");
    auto xml = Font::newWithXml("data://fonts/digits-xml.fnt");
    // One entry per uri. The key does not include the form, so newWithUri below gets the data that
    // newWithXml has read.
    EXPECT_EQ(velmora::cachedBitmapFonts(), 2u);
    // Turns on the log line written when a font file is read; its absence after the next load
    // shows that the cache answered.
    velmora::setGlobal("KILN_DEBUG", true);
    clearLog();
    auto switched = Font::newWithUri("data://fonts/digits-xml.fnt");  // cached: nothing read
    EXPECT_FALSE(logContains("loaded"));
    for (auto* f : {text.get(), xml.get(), switched.get()}) {
        EXPECT_EQ(f->lineHeight(), 16);
        EXPECT_EQ(f->base(), 13);
        EXPECT_EQ(f->pageCount(), 1);
        EXPECT_EQ(f->scale(), 1);
        const auto& d = f->data();
        ASSERT_EQ(d.chars.size(), 5u);  // kerning pairs are not applied
        const auto& bar = d.chars.at('|');
        // Pages are numbered from 1 in the parsed data, while the files count their ids from 0.
        EXPECT_EQ(bar.page, 1);
        EXPECT_EQ((std::array<double, 4>{bar.tx, bar.ty, bar.tw, bar.th}), (std::array<double, 4>{24, 0, 4, 14}));
        EXPECT_EQ((std::array<double, 3>{bar.xoffset, bar.yoffset, bar.advance}), (std::array<double, 3>{2, 1, 6}));
        ASSERT_EQ(d.pageUris.size(), 1u);
        // The page name is resolved against the folder of the font file.
        EXPECT_EQ(d.pageUris.at(1), "data://fonts/digits.png");
    }
    // A fresh read with the switch from the text form to the XML form.
    engine::files::write("data://fonts/again.fnt", textfixtures::fixtureText("digits-xml.fnt"));
    clearLog();
    // A name not seen before forces a real read, and the log shows that newWithUri went over to
    // the XML reader by itself.
    auto again = Font::newWithUri("data://fonts/again.fnt");
    EXPECT_TRUE(logContains("Font xmlfile loaded:data://fonts/again.fnt"));
    EXPECT_EQ(again->data().chars.size(), 5u);
    EXPECT_EQ(again->lineHeight(), 16);
}

TEST_F(BitmapFontTest, LayoutMeasuresDrawsAndWarnsForMissingCharacters) {
    auto f = digits();
    // Digits advance by 10 and the bar by 6. In "|cff0000ff0" the bar and five zeros are drawn, 6
    // + 5 * 10 = 56 wide, while one "c" and four "f" give five warnings and take no width. An
    // empty text is still one line high.
    struct Case {
        const char* text;
        double w, h;
        int quads;
        int warnings;
    } cases[] = {
        {"", 0, 16, 0, 0},
        {"01\n2", 20, 32, 3, 0},        // as wide as the longer line, two line heights
        {"0|A", 27, 16, 3, 0},          // a bar is an ordinary character, no markup
        {"|cff0000ff0", 56, 16, 6, 5},  // "|" and the zeros; "c" and "f" are missing
        {"0x", 10, 16, 1, 1},
        {"xy", 0, 16, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clearLog();
        auto q = quads(f, c.text);
        EXPECT_EQ(int(q.size()), c.quads);
        int warnings = 0;
        // Counts only lines that begin with the warning. The exact count also shows that setting
        // the anchor and drawing do not warn a second time.
        for (auto& l : logLines()) warnings += l.find("Warning: Font don't have charactor: ") == 0;
        EXPECT_EQ(warnings, c.warnings);
        clearLog();
        EXPECT_EQ(Text(f, c.text).getSize(), (std::array<double, 2>{c.w, c.h}));
        EXPECT_EQ(logContains("charactor"), c.warnings > 0);  // at every layout
    }
    // The "1" starts at pen 10 with offsets 1 and 2, hence 11 and 2, and is 8 x 12 in size. The
    // "2" is on the second line, 16 lower: 16 + 2 = 18.
    auto q = quads(f, "01\n2");
    ASSERT_EQ(q.size(), 3u);
    // Pen at the top of the line; offsets from there.
    EXPECT_EQ((std::array<double, 8>{q[1].l, q[1].t, q[1].r, q[1].b, q[1].tl, q[1].tt, q[1].tr, q[1].tb}),
              (std::array<double, 8>{11, 2, 19, 14, 8, 0, 16, 12}));
    EXPECT_EQ((std::array<double, 4>{q[2].l, q[2].t, q[2].r, q[2].b}), (std::array<double, 4>{1, 18, 9, 30}));

    clearLog();
    // Creating the text is enough for a warning, as layout happens in the constructor. It names
    // the character by code, 120 for "x".
    Text(f, "x");
    EXPECT_TRUE(logContains("Warning: Font don't have charactor: 120"));
    velmora::setGlobal("IGNORE_FONT_CHAR_WARNING", true);
    clearLog();
    Text(f, "x");
    EXPECT_FALSE(logContains("charactor"));
}

TEST_F(BitmapFontTest, TextSettingsWithABitmapFont) {
    auto f = digits();
    Text t(f, "0\n1");
    // The text stays 10 wide despite the limit of 5: bitmap text is not wrapped.
    t.setMaxWidth(5);  // no effect
    EXPECT_EQ(t.getSize(), (std::array<double, 2>{10, 32}));
    t.setLineHeight(20);
    // The new line height replaces the font's 16, so two lines measure 2 * 20 = 40. Anchor 0, 0
    // then centres the block, with an offset of minus half its size.
    EXPECT_EQ(t.getSize(), (std::array<double, 2>{10, 40}));
    t.setAnchor(0, 0);
    EXPECT_EQ(t.drawOffset(), (std::array<double, 2>{-5, -20}));
}

// A font that defines character 10 gets it drawn like any other glyph, and it no longer breaks the
// line.
TEST_F(BitmapFontTest, LineFeedGlyphAndTwoPages) {
    const char* fnt =
        "common lineHeight=10 base=8 pages=2\n"
        "page id=0 file=\"digits.png\"\n"
        "page id=1 file=\"second.png\"\n"
        "char id=10 x=0 y=0 width=2 height=2 xoffset=0 yoffset=0 xadvance=3 page=1\n"
        "char id=48 x=0 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=10 page=0\n"
        "char id=49 x=8 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=10 page=1\n";
    ASSERT_TRUE(engine::files::write("data://fonts/two.fnt", fnt));
    // The same picture under another name, so the two pages can be told apart only by their
    // texture objects.
    ASSERT_TRUE(engine::files::write("data://fonts/second.png", testsupport::pngBytes(textfixtures::digitsPage())));
    auto f = Font::newWithUri("data://fonts/two.fnt");
    frames(1);
    // 10 + 3 + 10 = 23 wide, and a single line of 10.
    EXPECT_EQ(Text(f, "0\n1").getSize(), (std::array<double, 2>{23, 10}));  // the line feed is a glyph
    // The pens are 0, 10, 20 and 23. Drawing goes page by page, so the quads do not come in text
    // order: the "0" on the first page leads, followed by the three glyphs of the second page.
    auto q = quads(f, "10\n1");
    ASSERT_EQ(q.size(), 4u);
    // Page 1 first ("0" at pen 10), then page 2 at the same pen positions.
    EXPECT_EQ(q[0].l, 10);
    EXPECT_EQ(q[1].l, 0);
    EXPECT_EQ(q[2].l, 20);
    EXPECT_EQ(q[3].l, 23);
    EXPECT_EQ(q[0].texture, f->data().pages.at(1).get());
    EXPECT_EQ(q[1].texture, f->data().pages.at(2).get());
    EXPECT_EQ(q[3].texture, q[1].texture);

    // An unloaded page is loaded again when text on it is next drawn.
    f->data().pages.at(2)->unload();
    EXPECT_EQ(quads(f, "1").size(), 0u);  // requested now, ready a frame later
    frames(1);
    EXPECT_EQ(quads(f, "1").size(), 1u);
}

TEST_F(BitmapFontTest, ScaleFromTheResourceFilterDividesDesignUnits) {
    velmora::resourceFilter::install();
    velmora::resourceFilter::setContentScaleSuffixFilter({{"@2x", 2}});
    const char* fnt =
        "common lineHeight=64 base=52 pages=1\n"
        "page id=0 file=\"digits.png\"\n"
        "char id=48 x=0 y=0 width=8 height=12 xoffset=2 yoffset=4 xadvance=20 page=0\n";
    ASSERT_TRUE(engine::files::write("data://fonts/big@2x.fnt", fnt));
    auto f = Font::newWithUri("data://fonts/big.fnt");
    frames(1);
    EXPECT_EQ(f->scale(), 2);
    EXPECT_EQ(f->lineHeight(), 32);
    EXPECT_EQ(f->base(), 26);
    // The second "0" has its pen at 20 / 2 = 10 and offsets 2 / 2 = 1 and 4 / 2 = 2. Its 8 x 12
    // pixels are drawn as 4 x 6, so it ends at 15 and 8, while the source rectangle stays 8 x 12.
    auto q = quads(f, "00");
    ASSERT_EQ(q.size(), 2u);
    // Design units halved, texture rectangles in pixels of the page.
    EXPECT_EQ((std::array<double, 8>{q[1].l, q[1].t, q[1].r, q[1].b, q[1].tl, q[1].tt, q[1].tr, q[1].tb}),
              (std::array<double, 8>{11, 2, 15, 8, 0, 0, 8, 12}));
    // Takes the suffix rule out again, so it does not affect later lookups.
    velmora::resourceFilter::removeScaleFilter();
}

TEST_F(BitmapFontTest, DataIsReadOncePerUriAndBadFilesRaise) {
    auto first = Font::newWithUri("data://fonts/digits.fnt");
    engine::files::remove("data://fonts/digits.fnt");
    auto second = Font::newWithUri("data://fonts/digits.fnt");  // nothing read
    // Equal addresses show that both fonts share one data object instead of equal copies; the file
    // is already gone by then.
    EXPECT_EQ(&first->data(), &second->data());
    EXPECT_EQ(velmora::cachedBitmapFonts(), 1u);

    EXPECT_EQ(raised([] { Font::newWithUri("data://fonts/none.fnt"); }), "wrong Font uri");
    EXPECT_EQ(raised([] { Font::newWithXml("data://fonts/none.fnt"); }), "wrong Font uri");
    // A file that is no font gives the same bare message as a missing one. Broken XML, further
    // down, adds the uri and a detail, of which only the beginning is compared.
    EXPECT_EQ(raised([] { Font::newWithUri("data://fonts/digits.png"); }), "wrong Font uri");
    engine::files::write("data://fonts/broken.fnt", "<?xml version=\"1.0\"?>\n<font>\n<common lineHeight=\"1\"\n");
    EXPECT_EQ(raised([] {
                  Font::newWithUri("data://fonts/broken.fnt");
              }).rfind("wrong Font uri data://fonts/broken.fnt: ", 0),
              0u);
    // Lines and values that are not what they should be are ignored.
    engine::files::write("data://fonts/odd.fnt",
                         "common lineHeight=abc pages=9999999999\nchar id=-5 x=1\nchar id=65 xadvance=7 page=1e300\n"
                         "page id=3 file=unquoted.png\n\x01\x02 garbage\n");
    auto odd = Font::newWithUri("data://fonts/odd.fnt");
    EXPECT_EQ(odd->lineHeight(), 0);
    // The character with id -5 is dropped and 65 is kept, despite its unusable page number. The
    // page line without quotes is dropped too, so no page exists.
    EXPECT_EQ(odd->data().chars.size(), 1u);
    EXPECT_TRUE(odd->data().pages.empty());
    // Measuring needs no page: two advances of 7.
    EXPECT_EQ(Text(odd, "AA").getSize()[0], 14);
}

// Files saved with CRLF line ends read as their LF originals, in both forms
// and through the switch at "<font>"; a file without characters is an error
// that names it rather than a font that shows nothing.
TEST_F(BitmapFontTest, CrlfFilesReadLikeLfAndAFileWithoutGlyphsRaises) {
    auto crlf = [](std::string text) {
        std::string out;
        for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    struct Case {
        const char* file;
        const char* fixture;
        bool xml;
    };
    // Three ways in: the text form, the XML form reached through newWithUri, and the XML form read
    // directly.
    for (Case c : {Case{"crlf.fnt", "digits.fnt", false}, Case{"crlf-switch.fnt", "digits-xml.fnt", false},
                   Case{"crlf-xml.fnt", "digits-xml.fnt", true}}) {
        std::string uri = std::string("data://fonts/") + c.file;
        ASSERT_TRUE(engine::files::write(uri, crlf(textfixtures::fixtureText(c.fixture))));
        auto f = c.xml ? Font::newWithXml(uri) : Font::newWithUri(uri);
        EXPECT_EQ(f->data().chars.size(), 5u) << c.file;
        EXPECT_EQ(f->lineHeight(), 16) << c.file;
        EXPECT_EQ(f->data().pageUris.size(), 1u) << c.file;
    }
    // Here the fixture member holds the file's content itself, not the name of a fixture as in the
    // loop above.
    for (Case c :
         {Case{"bare.fnt", "common lineHeight=16 base=13 pages=1\r\n", false},
          Case{"bare-xml.fnt", "<?xml version=\"1.0\"?>\n<font>\n<common lineHeight=\"16\"/>\n</font>\n", true},
          Case{"blank.fnt", "", false}}) {
        std::string uri = std::string("data://fonts/") + c.file;
        ASSERT_TRUE(engine::files::write(uri, c.fixture));
        // The created font is discarded, as only the message matters. It names the uri, so the
        // faulty file can be found from the log.
        EXPECT_EQ(raised([&] { c.xml ? Font::newWithXml(uri) : Font::newWithUri(uri); }),
                  "wrong Font uri " + uri + ": no glyphs");
    }
    // The three fonts of the first loop. A font that raises leaves no cache entry, so a corrected
    // file could be read on the next try.
    EXPECT_EQ(velmora::cachedBitmapFonts(), 3u);  // nothing kept of the bad files
}

// Goes through the class registry, where constructors are picked by name and arguments arrive as
// engine values.
TEST_F(BitmapFontTest, ClassesByName) {
    auto fontClass = velmora::requireClass("Font");
    auto f = velmora::construct<Font>(fontClass, "newWithUri", std::vector<engine::Value>{"data://fonts/digits.fnt"});
    ASSERT_NE(f, nullptr);
    auto xml =
        velmora::construct<Font>(fontClass, "newWithXml", std::vector<engine::Value>{"data://fonts/digits-xml.fnt"});
    ASSERT_NE(xml, nullptr);
    auto t = velmora::construct<Text>(velmora::requireClass("Text"), "new",
                                      std::vector<engine::Value>{engine::Value(f), 120});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "120");
    EXPECT_EQ(t->getSize(), (std::array<double, 2>{30, 16}));
}

}  // namespace
