#include "engine/Font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace fonts = engine::fonts;
namespace fs = std::filesystem;

class FontTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a machine without the
        // font gives this one message instead of a failure from each later use of a face.
        ASSERT_FALSE(fonts::systemFontPath().empty()) << "tools/setup installs fonts-wqy-microhei";
    }
    // Binary mode and stream-buffer iterators copy each byte as it is, whitespace included, so the
    // copy is a complete font.
    static std::string systemFontBytes() {
        std::ifstream in(fonts::systemFontPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Counts pixels with any coverage at all, the faint edges of antialiased strokes included.
    static int inked(const fonts::Bitmap& b) {
        return static_cast<int>(std::count_if(b.alpha.begin(), b.alpha.end(), [](auto a) { return a > 0; }));
    }
};

TEST_F(FontTest, SystemFontIsTheCjkFontFoundInTheFontFolders) {
    EXPECT_EQ(fonts::systemFontPath().filename(), "wqy-microhei.ttc");
    EXPECT_TRUE(fs::is_regular_file(fonts::systemFontPath()));
    auto face = fonts::systemFace();
    EXPECT_TRUE(face->hasGlyph(U'中'));
    EXPECT_GT(face->unitsPerEm(), 0);
    auto box = face->boundingBox();
    EXPECT_LT(box.minX, box.maxX);
    EXPECT_LT(box.minY, box.maxY);
}

TEST_F(FontTest, RasterisesChineseAndLatinGlyphsWithMetrics) {
    auto face = fonts::systemFace();
    // A width of 0 means the same as the height, so this is 20 by 20 pixels.
    const fonts::PixelSize px20{0, 20};
    std::vector<fonts::Glyph> glyphs;
    for (char32_t cp : std::u32string(U"中文A")) glyphs.push_back(face->render(cp, px20));
    for (const auto& g : glyphs) {
        SCOPED_TRACE(static_cast<unsigned>(g.codePoint));
        EXPECT_TRUE(g.present);
        EXPECT_GT(g.bitmap.width, 0);
        EXPECT_GT(g.bitmap.height, 0);
        // One alpha value per pixel with no padding at the row ends, so a 20 by 18 bitmap would
        // hold exactly 360.
        EXPECT_EQ(g.bitmap.alpha.size(), static_cast<std::size_t>(g.bitmap.width * g.bitmap.height));
        EXPECT_GT(inked(g.bitmap), g.bitmap.width);  // real strokes, not a stray pixel
        EXPECT_GT(g.metrics.topBearing, 0);
        EXPECT_LE(g.bitmap.height, 22);
    }
    // Chinese glyphs advance by one em; Latin capitals by less.
    EXPECT_NEAR(glyphs[0].metrics.advance, 20, 1);
    // The tolerance of one pixel leaves room for rounding the advance to the pixel grid.
    EXPECT_NEAR(glyphs[1].metrics.advance, 20, 1);
    EXPECT_GT(glyphs[2].metrics.advance, 5);
    EXPECT_LT(glyphs[2].metrics.advance, glyphs[0].metrics.advance);
    // Measuring alone gives the same metrics as rendering.
    auto m = face->glyphMetrics(U'A', px20);
    EXPECT_DOUBLE_EQ(m.advance, glyphs[2].metrics.advance);
    EXPECT_DOUBLE_EQ(m.leftBearing, glyphs[2].metrics.leftBearing);
}

TEST_F(FontTest, LineMetricsScaleWithThePixelSizeAndTheSizeIsSetOnlyWhenItChanges) {
    auto face = fonts::systemFace();
    auto l14 = face->lineMetrics({14, 14});
    EXPECT_GT(l14.ascender, 0);
    EXPECT_LT(l14.descender, 0);
    EXPECT_GT(l14.lineHeight, l14.ascender);
    // Read after lineMetrics has already set 14 by 14, so the next two calls find their size in
    // place and must not count.
    std::uint64_t changes = face->sizeChanges();
    face->glyphMetrics(U'中', {14, 0});  // the same size written another way
    face->render(U'中', {14, 14});
    EXPECT_EQ(face->sizeChanges(), changes);
    auto l28 = face->lineMetrics({28, 28});
    EXPECT_EQ(face->sizeChanges(), changes + 1);
    EXPECT_NEAR(l28.ascender, 2 * l14.ascender, 2);
    EXPECT_GT(face->render(U'中', {28, 28}).bitmap.height, face->render(U'中', {14, 14}).bitmap.height);
    EXPECT_EQ(face->sizeChanges(), changes + 3);
    // With both sides 0 there is no other side to take the size from, so the request is an error.
    EXPECT_THROW(face->lineMetrics({0, 0}), fonts::Error);
}

TEST_F(FontTest, MissingGlyphGivesTheFallbackAndKerningIsFiniteWithoutATable) {
    auto face = fonts::systemFace();
    auto g = face->render(0x10FFFD, {0, 16});  // a private-use code point no font maps
    EXPECT_FALSE(g.present);
    EXPECT_GE(g.metrics.advance, 0);
    // A face without a kerning table must answer exactly 0. With a table the pair may move either
    // way, but by less than the 16 pixels of one em.
    double k = face->kerning(U'A', U'V', {0, 16});
    if (!face->hasKerning()) {
        EXPECT_EQ(k, 0);
    }
    EXPECT_LT(std::abs(k), 16);
}

TEST_F(FontTest, FacesAreCachedByUriAndByPath) {
    ASSERT_TRUE(engine::files::write("data://fonts/f.ttc", systemFontBytes()));
    auto a = fonts::load("data://fonts/f.ttc");
    EXPECT_EQ(a, fonts::load("data://fonts/f.ttc"));
    EXPECT_EQ(fonts::systemFace(), fonts::loadFile(fonts::systemFontPath()));
    EXPECT_NE(a, fonts::systemFace());
    EXPECT_EQ(fonts::cachedFaces(), 2u);
    auto held = a;
    // held is now the only reference the test keeps. The system face was used just in temporaries,
    // so trimming drops that one and the count goes from 2 to 1.
    a.reset();
    fonts::trimCache();
    EXPECT_EQ(fonts::cachedFaces(), 1u);  // only the one still held stays
    // Trimming must not disturb a face that is in use: it can still read its glyphs.
    EXPECT_TRUE(held->render(U'文', {0, 18}).present);
}

TEST_F(FontTest, UrisPassThroughTheResourcePathHook) {
    ASSERT_TRUE(engine::files::write("data://cache/launcher/font.ttc", systemFontBytes()));
    engine::setResourcePathHook([](std::string_view uri) {
        return uri == "res://launcher/font.ttc" ? "data://cache/launcher/font.ttc" : std::string(uri);
    });
    auto face = fonts::load("res://launcher/font.ttc");
    // The hook is global, so it is cleared before the checks; a failed check then cannot leave it
    // behind. The load at the end also runs without it.
    engine::setResourcePathHook({});
    EXPECT_EQ(face->name(), "data://cache/launcher/font.ttc");
    EXPECT_EQ(face, fonts::load("data://cache/launcher/font.ttc"));
}

TEST_F(FontTest, UnreadableOrCorruptFontsAreClearErrors) {
    std::string good = systemFontBytes();
    ASSERT_TRUE(engine::files::write("data://empty.ttf", ""));
    ASSERT_TRUE(engine::files::write("data://garbage.ttf", std::string(4096, '\x5a')));
    // 600 bytes keep the start of the file, so it still looks like a font; the truncated case
    // keeps a third and fails further on.
    ASSERT_TRUE(engine::files::write("data://header-only.ttc", good.substr(0, 600)));
    ASSERT_TRUE(engine::files::write("data://truncated.ttc", good.substr(0, good.size() / 3)));
    struct Case {
        const char* uri;
        const char* message;
    };
    // The first three cases fix the wording of the message. For the two cut-short files the stage
    // that fails may differ, so only the URI has to appear in it.
    for (const Case& c : {Case{"data://missing.ttf", "cannot read font data://missing.ttf"},
                          Case{"data://empty.ttf", "not a font file (empty): data://empty.ttf"},
                          Case{"data://garbage.ttf", "not a font file: data://garbage.ttf"},
                          Case{"data://header-only.ttc", "data://header-only.ttc"},
                          Case{"data://truncated.ttc", "data://truncated.ttc"}}) {
        SCOPED_TRACE(c.uri);
        try {
            // A face may open from a cut-short file and fail only when its glyphs are read.
            auto face = fonts::load(c.uri);
            // Rendering forces the outlines to be read, which opening the face need not do.
            for (char32_t cp : std::u32string(U"中文A龍")) face->render(cp, {0, 20});
            // This records a failure without throwing, so the catch below does not swallow it.
            ADD_FAILURE() << "no error";
        } catch (const fonts::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(fonts::loadFile(dataDir() / "nowhere.ttf"), fonts::Error);
    EXPECT_THROW(fonts::load("http://example.com/f.ttf"), fonts::Error);
}

TEST_F(FontTest, SystemFontCanBeOverriddenAndTheOverrideIsChecked) {
    fs::path found = fonts::systemFontPath();
    // The override is stored without a look at the file; the error comes when the face is first
    // asked for, and it names the path.
    fonts::setSystemFontPath(dataDir() / "none.ttf");
    EXPECT_EQ(fonts::systemFontPath(), dataDir() / "none.ttf");
    try {
        fonts::systemFace();
        ADD_FAILURE() << "no error";
    } catch (const fonts::Error& e) {
        EXPECT_NE(std::string(e.what()).find("none.ttf"), std::string::npos);
    }
    // An empty path ends the override, and the font found before is reported again.
    fonts::setSystemFontPath({});
    EXPECT_EQ(fonts::systemFontPath(), found);
}

TEST_F(FontTest, FontFilesAreFoundRecursivelyInFolderOrder) {
    fs::create_directories(dataDir() / "a/deep/er");
    fs::create_directories(dataDir() / "b");
    fs::create_directories(dataDir() / "c/wqy-microhei.ttc");  // a folder of that name is no font
    std::ofstream(dataDir() / "a/deep/er/wqy-microhei.ttc") << "x";
    std::ofstream(dataDir() / "b/wqy-microhei.ttc") << "x";
    // The missing folder is passed over, and c offers only a directory of that name. Then a wins
    // over b because it is listed first, even though its file lies two levels deeper.
    EXPECT_EQ(fonts::findFontFile("wqy-microhei.ttc",
                                  {dataDir() / "missing", dataDir() / "c", dataDir() / "a", dataDir() / "b"}),
              dataDir() / "a/deep/er/wqy-microhei.ttc");
    // An empty path, not an exception, says that nothing was found.
    EXPECT_EQ(fonts::findFontFile("wqy-microhei.ttc", {dataDir() / "c"}), fs::path());
    auto dirs = fonts::fontDirectories();
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), fs::path("/usr/share/fonts")), dirs.end());
}

}  // namespace
