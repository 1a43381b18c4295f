#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/Font.hpp"
#include "engine/NativeDialog.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "support/EngineFixture.hpp"
#include "support/RecordingBackend.hpp"

namespace {

using velmora::ScriptError;
using velmora::Text;
namespace ttf = velmora::ttffont;

// Records, at each flush, the atlas pixels each queued glyph would be drawn
// with, as the GPU samples them when the batch is drawn.
class SamplingBackend : public testsupport::RecordingBackend {
public:
    struct Sample {
        double x, y;                      // screen top-left
        int u, v, w, h;                   // texture pixels
        std::vector<std::uint8_t> alpha;  // what the batch showed
        engine::Color color;
    };
    std::vector<Sample> samples;
    void draw(const engine::DrawState& s, const engine::Vertex* v, std::size_t n) override {
        RecordingBackend::draw(s, v, n);
        pending_.push_back(calls.size() - 1);
    }
    void flush() override {
        RecordingBackend::flush();
        for (std::size_t i : pending_) {
            const Call& c = calls[i];
            const engine::Texture* t = c.state.texture;
            Sample sm{c.vertices[0].x,
                      c.vertices[0].y,
                      0,
                      0,
                      0,
                      0,
                      {},
                      {c.vertices[0].r, c.vertices[0].g, c.vertices[0].b, c.vertices[0].a}};
            if (t && t->width() > 0) {
                sm.u = int(std::lround(c.vertices[0].u * t->width()));
                sm.v = int(std::lround(c.vertices[0].v * t->height()));
                sm.w = int(std::lround((c.vertices[2].u - c.vertices[0].u) * t->width()));
                sm.h = int(std::lround((c.vertices[2].v - c.vertices[0].v) * t->height()));
                for (int y = 0; y < sm.h; ++y)
                    for (int x = 0; x < sm.w; ++x) sm.alpha.push_back(t->image().at(sm.u + x, sm.v + y)[3]);
            }
            samples.push_back(std::move(sm));
        }
        pending_.clear();
    }

private:
    std::vector<std::size_t> pending_;
};

class TtfTextTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_FALSE(engine::fonts::systemFontPath().empty()) << "tools/setup installs fonts-wqy-microhei";
    }
    static std::shared_ptr<ttf::Font> font(int px, int tw = 1024, int th = 1024) {
        ttf::Args a;
        a.pixelHeight = px;
        a.textureWidth = tw, a.textureHeight = th;
        return ttf::Font::createFromFile(engine::fonts::systemFontPath(), a);
    }
    // Draws the presentations once, top-left anchored at the origin, and flushes.
    std::vector<SamplingBackend::Sample> drawAll(std::vector<std::shared_ptr<Text>> texts,
                                                 engine::Color nodeColor = {1, 1, 1, 1}) {
        backend.samples.clear();
        backend.calls.clear();
        engine::Canvas c(&backend);
        c.setNodeColor(nodeColor);
        auto node = engine::Node::create();
        for (auto& t : texts) t->draw(c, *node);
        c.flush();
        lastColor = c.color();
        return backend.samples;
    }
    std::shared_ptr<Text> text(const std::shared_ptr<ttf::Font>& f, const std::string& s) {
        auto t = std::make_shared<Text>(f, s);
        t->setAnchor(-0.5, -0.5);
        return t;
    }
    static std::string raised(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "";
    }
    static std::vector<std::uint8_t> glyphAlpha(char32_t cp, int px, int maxW, int maxH) {
        auto g = engine::fonts::systemFace()->render(cp, {px, px});
        std::vector<std::uint8_t> out;
        for (int y = 0; y < std::min(g.bitmap.height, maxH); ++y)
            for (int x = 0; x < std::min(g.bitmap.width, maxW); ++x) out.push_back(g.bitmap.at(x, y));
        return out;
    }
    SamplingBackend backend;
    engine::Color lastColor;
};

// The system font at 16 px (hinted): line height 19, ascender 15, descender
// -4; Chinese glyphs advance 16, "A" 10, space 4, "W" 14, "1" 9.
TEST_F(TtfTextTest, MeasuresAndWrapsAFixedText) {
    auto f = font(16);
    const auto& m = f->getLineHeight();
    ASSERT_EQ(m.lineHeight, 19);
    ASSERT_EQ(m.ascender, 15);
    ASSERT_EQ(m.descender, -4);
    struct Case {
        const char* text;
        std::optional<double> lineHeight, maxWidth;
        double w, h;
        std::vector<int> lineOf;  // the line of each code point but the line feeds
    } cases[] = {
        {"", {}, {}, 0, 19, {}},
        {"网络连接失败", {}, {}, 96, 19, {0, 0, 0, 0, 0, 0}},
        {"网络连接失败", {}, 50, 48, 38, {0, 0, 0, 1, 1, 1}},
        {"网络连接失败\n", {}, {}, 96, 38, {0, 0, 0, 0, 0, 0}},
        {"A W1网", {}, 30, 28, 38, {0, 0, 0, 1, 1}},   // the space fits; "1" does not
        {"AW 1", {}, 24, 24, 38, {0, 0, 1, 1}},        // 10 + 14 fits exactly; the space begins line 2
        {"网\n网", 30, {}, 16, 15 + 30 + 4, {0, 1}},   // only the distance between baselines changes
        {"网", {}, 0, 16, 38, {1}},                    // limit 0: the first line stays empty
        {"网网", {}, 10, 16, 57, {1, 2}},              // wider than the limit: drawn past it
        {"Ab\r\tW", {}, {}, -1, 19, {0, 0, 0, 0, 0}},  // carriage return and tab are ordinary glyphs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = std::make_shared<Text>(f);
        t->setAnchor(-0.5, -0.5);
        t->setMaxWidth(c.maxWidth);
        t->setLineHeight(c.lineHeight);
        t->setText(std::string(c.text));
        std::u32string cps;
        for (auto cp : velmora::utf8_2_unicode(c.text))
            if (cp != '\n') cps.push_back(char32_t(cp));
        ASSERT_EQ(cps.size(), c.lineOf.size());
        auto drawn = drawAll({t});
        double lh = c.lineHeight.value_or(19), pen = 0, widest = 0;
        std::size_t d = 0;  // blank glyphs (the space) draw nothing
        for (std::size_t i = 0; i < cps.size(); ++i) {
            const auto& g = f->getCharInfo(cps[i]).metrics;
            if (i > 0 && c.lineOf[i] != c.lineOf[i - 1]) pen = 0;  // every line starts at x = 0
            if (g.width > 0) {
                ASSERT_LT(d, drawn.size());
                EXPECT_DOUBLE_EQ(drawn[d].x, pen + g.leftBearing) << i;
                EXPECT_DOUBLE_EQ(drawn[d].y, 15 + c.lineOf[i] * lh - g.topBearing) << i;
                ++d;
            }
            pen += g.advance;
            widest = std::max(widest, pen);
        }
        EXPECT_EQ(d, drawn.size());
        auto [w, h] = t->getSize();
        EXPECT_EQ(w, c.w < 0 ? widest : c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(TtfTextTest, ColourMarkupTable) {
    auto f = font(16);
    const engine::Color node{1, 1, 1, 1};
    const engine::Color msg{0x10 / 255.f, 0x41 / 255.f, 0x5d / 255.f, 1};
    struct Case {
        std::string text;
        std::u32string drawn;               // the glyphs that are drawn, in order
        std::vector<engine::Color> colors;  // per glyph; empty: all the node's
    } cases[] = {
        {"|cff10415d网络连接失败！", U"网络连接失败！", {msg, msg, msg, msg, msg, msg, msg}},
        {"a||b", U"a|b", {}},
        {"a|xb", U"ab", {}},
        {"ab|", U"ab", {}},
        {"|CFF0000FFab", U"FF0000FFab", {}},  // an upper-case C is no switch
        {"|cFFff00AAx", U"x", {{1, 0, 0xAA / 255.f, 1}}},
        {"|c80-20-30x", U"x", {{0x80 / 255.f, 0x20 / 255.f, 0x30 / 255.f, 1}}},  // three pairs: opaque
        {"a|cff0000ffb|cff00ff00c", U"abc", {node, {0, 0, 1, 1}, {0, 1, 0, 1}}},
        {std::string("a\0b", 3), U"ab", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = text(f, c.text);
        auto drawn = drawAll({t});
        ASSERT_EQ(drawn.size(), c.drawn.size());
        double x = 0;
        for (std::size_t i = 0; i < c.drawn.size(); ++i) {
            auto& g = f->getCharInfo(c.drawn[i]);
            EXPECT_EQ(drawn[i].alpha, glyphAlpha(c.drawn[i], 16, f->cellWidth(), f->cellHeight())) << i;
            EXPECT_NEAR(drawn[i].x, x + g.metrics.leftBearing, 1e-4);
            x += g.metrics.advance;
            engine::Color col = c.colors.empty() ? node : c.colors[i];
            EXPECT_NEAR(drawn[i].color.r, col.r, 1e-4);
            EXPECT_NEAR(drawn[i].color.g, col.g, 1e-4);
            EXPECT_NEAR(drawn[i].color.b, col.b, 1e-4);
            EXPECT_NEAR(drawn[i].color.a, col.a, 1e-4);
        }
        EXPECT_DOUBLE_EQ(t->getSize()[0], x);  // measures as the glyphs it draws
    }
    // The switch is not measured: the message is as wide as without it.
    EXPECT_EQ(text(f, "|cff10415d网络连接失败！")->getSize(), text(f, "网络连接失败！")->getSize());
}

TEST_F(TtfTextTest, TextBeforeTheFirstSwitchTakesTheNodeColourAndDrawingLeavesTheColourState) {
    auto f = font(16);
    auto t = text(f, "a|cff00ff00b");
    auto drawn = drawAll({t}, {0.5f, 0.5f, 0.5f, 0.5f});
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(drawn[1].color.g, 0.5f);  // the switch times the node's colour
    EXPECT_FLOAT_EQ(drawn[1].color.r, 0);
    EXPECT_FLOAT_EQ(drawn[1].color.a, 0.5f);
    EXPECT_EQ(lastColor, (engine::Color{1, 1, 1, 1}));
}

// Names, mail and notices come from other players and the server: a switch
// that is no colour is drawn as the text it is and never raises.
TEST_F(TtfTextTest, MalformedSwitchesFromOutsideDrawAsPlainText) {
    auto f = font(16);
    struct Case {
        const char* text;
        const char32_t* drawn;
    } cases[] = {
        {"|cZZZZZZZZab", U"|cZZZZZZZZab"},              // single-byte, no colour
        {"|cxyz12345ab", U"|cxyz12345ab"},              // two pairs only
        {"名字|c中文ff0000ab", U"名字|c中文ff0000ab"},  // a wide character among the eight
        {"x|cff00", U"x|cff00"},                        // cut short by the end of the text
        {"|c", U"|c"},
        {"|cff0000ffok|cbad", U"ok|cbad"},  // a good switch still applies before a bad one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::shared_ptr<Text> t;
        ASSERT_NO_THROW(t = text(f, c.text));
        auto drawn = drawAll({t});
        std::u32string want = c.drawn;
        ASSERT_EQ(drawn.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(drawn[i].alpha, glyphAlpha(want[i], 16, f->cellWidth(), f->cellHeight())) << i;
    }
}

TEST_F(TtfTextTest, AtlasFullOfCellsEvictsTheOldestAndEveryTextKeepsItsGlyphs) {
    // 16 px cells are 28 × 22: a 64 × 44 atlas holds four.
    auto f = font(16, 64, 44);
    auto a = text(f, "网络连"), b = text(f, "接失败");
    EXPECT_FALSE(f->texture()->ready());  // laid out, never drawn: no atlas pixels yet
    const std::u32string order = U"网络连接失败";
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        int flushesBefore = backend.flushes;
        auto drawn = drawAll({a, b});
        EXPECT_EQ(f->columns(), 2);
        EXPECT_EQ(f->rows(), 2);
        ASSERT_EQ(drawn.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(drawn[i].alpha, glyphAlpha(order[i], 16, 28, 22)) << "glyph " << i;
        // Every frame evicts and flushes before each reused cell.
        EXPECT_GE(backend.flushes - flushesBefore, frame == 0 ? 3 : 7);
        EXPECT_EQ(f->cellsHeld(), 4u);
        clearLog();
        frames(1);
        EXPECT_TRUE(logContains("Swapping 6 chars.")) << frame;
    }
    clearLog();
    frames(1);  // nothing rasterised in the frame before: no line
    EXPECT_FALSE(logContains("Swapping"));
}

TEST_F(TtfTextTest, GlyphsStayInTheirCellsUntilEvictedAndALostAtlasStartsAgain) {
    auto f = font(16);
    auto t = text(f, "足球足球");
    drawAll({t});
    EXPECT_EQ(f->cellsHeld(), 2u);
    auto before = f->getCharInfo(U'球').cell;
    frames(1);
    clearLog();
    drawAll({t});
    frames(1);
    EXPECT_FALSE(logContains("Swapping"));  // drawn from the cells
    EXPECT_EQ(f->getCharInfo(U'球').cell, before);

    f->texture()->unload();
    auto drawn = drawAll({t});
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].u, 0);  // from the first cell again
    EXPECT_EQ(drawn[0].v, 0);
    EXPECT_EQ(drawn[0].alpha, glyphAlpha(U'足', 16, 28, 22));
    EXPECT_EQ(f->cellsHeld(), 2u);
}

TEST_F(TtfTextTest, ConstructionErrorsAndATextureTooSmallForOneCell) {
    ttf::Args a;
    a.pixelHeight = 16;
    EXPECT_EQ(raised([&] { ttf::Font::create(a); }), "Argument uri is empty");
    a.uri = "res://fonts/none.ttf";
    a.pixelHeight.reset();
    EXPECT_EQ(raised([&] { ttf::Font::create(a); }), "Pixel size not given.");
    clearLog();
    auto f = font(16, 20, 20);
    EXPECT_TRUE(logContains("INIT"));
    auto t = text(f, "网");
    EXPECT_EQ(raised([&] { drawAll({t}); }), "Too small texture. need at last 28*22");

    a.pixelWidth = 16;  // the width alone gives the height too
    a.uri = "res://fonts/none.ttf";
    auto missing = ttf::Font::create(a);
    EXPECT_EQ(missing->pixelSize(), (engine::fonts::PixelSize{16, 16}));
    EXPECT_FALSE(missing->failed());  // the face is read at the first need
}

// A face that cannot be read when it is first needed (missing, no font,
// damaged since it was named) is an error naming the file, shown once;
// texts in it measure and draw as nothing, and nothing ends the client.
TEST_F(TtfTextTest, AFontFileThatTurnsOutBadNamesItselfOnceAndDrawsNothing) {
    std::filesystem::path damaged = dataDir() / "damaged.ttf";
    std::filesystem::copy_file(engine::fonts::systemFontPath(), damaged);
    struct Case {
        std::function<std::shared_ptr<ttf::Font>()> make;
        std::string error;  // the start of the one error line
    };
    ttf::Args a;
    a.pixelHeight = 16;
    const Case cases[] = {
        {[&] {
             a.uri = "res://fonts/none.ttf";
             return ttf::Font::create(a);
         },
         "出现错误: can not find TTFfont res://fonts/none.ttf: cannot read font res://fonts/none.ttf"},
        {[&] { return ttf::Font::createFromFile("/nonexistent/font.ttf", a); },
         "出现错误: can not find TTFfont /nonexistent/font.ttf: cannot read font /nonexistent/font.ttf"},
        {[&] {
             auto f = ttf::Font::createFromFile(damaged, a);
             std::ofstream(damaged, std::ios::trunc) << std::string(5000, '\x11');  // after it was named
             return f;
         },
         "出现错误: can not find TTFfont " + damaged.string() + ": not a font file: " + damaged.string() +
             " (unknown file format)"},
    };
    for (const auto& c : cases) {
        clearLog();
        auto f = c.make();
        std::shared_ptr<Text> t;
        EXPECT_EQ(raised([&] { t = text(f, "网络|cff10415d连接"); }), "");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getSize(), (std::array<double, 2>{0, 0}));
        EXPECT_TRUE(drawAll({t}).empty());
        EXPECT_TRUE(drawAll({t}).empty());
        EXPECT_TRUE(f->failed());
        std::vector<std::string> errors;
        for (const auto& l : logLines())
            if (l.rfind("出现错误", 0) == 0) errors.push_back(l);
        ASSERT_EQ(errors.size(), 1u) << c.error;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
    // With the dialog on, the player sees it; still nothing is thrown.
    velmora::setRaiseDialog(true);
    auto f = ttf::Font::createFromFile("/nonexistent/font.ttf", a);
    EXPECT_EQ(raised([&] { f->getLineHeight(); }), "");
    ASSERT_EQ(engine::dialogs::history().size(), 1u);
    EXPECT_EQ(engine::dialogs::history()[0].title, "出现错误");
    EXPECT_NE(engine::dialogs::history()[0].message.find("/nonexistent/font.ttf"), std::string::npos);
}

TEST_F(TtfTextTest, TextPresentationAnchorsAndLaysOutAgainOnEveryChange) {
    auto f = font(16);
    Text t(f);
    t.setMaxWidth(50);
    EXPECT_EQ(t.getMaxWidth(), 50);
    t.setText(std::string("网络连接失败"));
    EXPECT_EQ(t.getSize(), (std::array<double, 2>{48, 38}));
    EXPECT_EQ(t.drawOffset(), (std::array<double, 2>{-24, -19}));  // centred
    t.setAnchor(0.5, 0.5);
    EXPECT_EQ(t.drawOffset(), (std::array<double, 2>{-48, -38}));
    EXPECT_EQ(t.getSize(), (std::array<double, 2>{48, 38}));  // the anchor keeps the line breaks
    t.setMaxWidth(std::nullopt);
    EXPECT_EQ(t.getSize(), (std::array<double, 2>{96, 19}));  // at once
    EXPECT_EQ(t.drawOffset(), (std::array<double, 2>{-96, -19}));
    t.setText(engine::Value(12));
    EXPECT_EQ(t.text(), "12");
    t.setText(engine::Value(false));
    EXPECT_EQ(t.text(), "");
    t.setText(engine::Value());
    EXPECT_EQ(t.getSize(), (std::array<double, 2>{0, 19}));
    auto bigger = font(20);
    t.setText(std::string("网"));
    t.setFont(bigger);
    EXPECT_EQ(t.getSize(), (std::array<double, 2>{20, 24}));

    // Drawn through a node on a stage: block top-left at the draw offset.
    auto stage = engine::Stage2D::create();
    auto node = velmora::newText(stage, f, "网");
    node->setPosition(100, 50);
    velmora::presentations::of<Text>(node)->setAnchor(-0.5, -0.5);
    testsupport::RecordedFrame frame;
    frame.draw(*stage);
    ASSERT_EQ(frame.backend.calls.size(), 1u);
    auto& g = f->getCharInfo(U'网');
    EXPECT_NEAR(frame.backend.calls[0].vertices[0].x, 100 + g.metrics.leftBearing, 1e-4);
    EXPECT_NEAR(frame.backend.calls[0].vertices[0].y, 50 + 15 - g.metrics.topBearing, 1e-4);
}

TEST_F(TtfTextTest, SystemFontsAtFourSizes) {
    EXPECT_FALSE(velmora::sysfonts::loaded());
    velmora::sysfonts::load();
    struct {
        const char* name;
        int px;
        double lineHeight;
    } want[] = {{"sysfont14", 14, 16}, {"sysfont16", 16, 19}, {"sysfont18", 18, 0}, {"sysfont20", 20, 23}};
    for (auto& w : want) {
        SCOPED_TRACE(w.name);
        auto f = velmora::sysfonts::get(w.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->pixelSize(), (engine::fonts::PixelSize{w.px, w.px}));
        if (w.lineHeight > 0) {
            EXPECT_EQ(f->getLineHeight().lineHeight, w.lineHeight);
        }
        EXPECT_EQ(Text(f, "网").getSize()[0], w.px);
    }
    EXPECT_EQ(velmora::sysfonts::sysfont16(), velmora::sysfonts::get("sysfont16"));
    EXPECT_EQ(velmora::sysfonts::get("sysfont15"), nullptr);
}

}  // namespace
