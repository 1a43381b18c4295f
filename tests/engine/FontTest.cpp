#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Files.hpp"
#include "engine/Font.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace fonts = engine::fonts;

class FontTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_FALSE(fonts::systemFontPath().empty()) << "no CJK system font (tools/setup installs it)";
        face = fonts::Face::open(fonts::systemFontPath());
        ASSERT_NE(face, nullptr);
    }
    std::shared_ptr<fonts::Face> face;
};

TEST_F(FontTest, SystemFontRendersChineseGlyphsWithMetrics) {
    face->setPixelSize(0, 20);
    EXPECT_TRUE(face->hasGlyph(0x4E2D));  // 中
    auto g = face->render(0x4E2D);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->metrics.advance, 20, 1.5);
    EXPECT_GT(g->metrics.width, 10);
    EXPECT_GT(g->metrics.top, 10);
    ASSERT_EQ(g->alpha.size(), std::size_t(g->metrics.width) * g->metrics.height);
    EXPECT_EQ(*std::max_element(g->alpha.begin(), g->alpha.end()), 255);
    auto m = face->measure(0x4E2D);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->width, g->metrics.width);
    EXPECT_EQ(m->left, g->metrics.left);

    auto space = face->measure(' ');
    ASSERT_TRUE(space);
    EXPECT_EQ(space->width, 0);
    EXPECT_GT(space->advance, 0);

    auto line = face->lineMetrics();
    EXPECT_GT(line.ascender, 0);
    EXPECT_LT(line.descender, 0);
    EXPECT_GE(line.height, line.ascender - line.descender - 1);
}

TEST_F(FontTest, PixelSizeReachesTheRasteriserOnlyWhenItChanges) {
    face->setPixelSize(0, 16);
    face->setPixelSize(0, 16);
    EXPECT_EQ(face->sizeChanges(), 1);
    double small = face->measure('W')->advance;
    face->setPixelSize(0, 32);
    EXPECT_EQ(face->sizeChanges(), 2);
    EXPECT_NEAR(face->measure('W')->advance, small * 2, 1.5);
}

TEST_F(FontTest, MissingOrBrokenFontFilesAreRefusedWithAReason) {
    std::string err;
    EXPECT_EQ(fonts::Face::open("data://none.ttf", 0, &err), nullptr);
    EXPECT_EQ(err, "Cannot open uri data://none.ttf");
    ASSERT_TRUE(engine::files::write("data://bad.ttf", "definitely not a font"));
    EXPECT_EQ(fonts::Face::open("data://bad.ttf", 0, &err), nullptr);
    EXPECT_EQ(err, "not a font: data://bad.ttf");
}

TEST_F(FontTest, AGivenSystemFontReplacesTheOneTheBuildFound) {
    std::string built = fonts::systemFontPath();
    fonts::setSystemFontPath("/elsewhere/font.ttf");
    EXPECT_EQ(fonts::systemFontPath(), "/elsewhere/font.ttf");
    fonts::setSystemFontPath("");
    EXPECT_EQ(fonts::systemFontPath(), built);
}

}  // namespace
