/*
 * Checks by pixel counts how open text fields are painted over the game's picture, using a
 * headless 480x320 renderer. The draw hook fills each frame with one flat colour, so differing
 * pixels must come from a field. Tests change a field, run a frame, take a screenshot and count
 * changed or dark pixels inside and outside its rectangle.
 */
#include <gtest/gtest.h>

#include "engine/Renderer.hpp"
#include "engine/Stage.hpp"
#include "engine/TextEntry.hpp"
#include "support/EngineFixture.hpp"

namespace {

class TextFieldDrawTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        renderer = engine::Renderer::openHeadless(480, 320);
        // A fatal failure here ends SetUp and makes gtest skip the test body, so no test runs with
        // a null renderer.
        ASSERT_NE(renderer, nullptr);
        bg = engine::BgColorStage::create(0.2, 0.4, 0.6);
        eng().setDrawHook([this] { (*bg)(); });
    }
    void TearDown() override {
        // The renderer goes before the base fixture tears down, the reverse of the order in SetUp.
        renderer.reset();
        EngineFixture::TearDown();
    }
    engine::Image frame() {
        // A frame has to run first, or the screenshot would miss what the test has just changed.
        frames(1);
        auto img = renderer->screenshot();
        EXPECT_TRUE(img);
        return img ? *img : engine::Image{};
    }
    // Pixels of the rectangle that differ from the background colour.
    static int changed(const engine::Image& img, int l, int t, int r, int b) {
        int n = 0;
        // The right and bottom edges are exclusive, so a 240x40 field gives exactly 9600 pixels.
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                const std::uint8_t* p = img.at(x, y);
                // The background 0.2, 0.4, 0.6 is 51, 102, 153 in bytes; a difference of up to 2
                // per channel is taken as rounding.
                if (std::abs(p[0] - 51) > 2 || std::abs(p[1] - 102) > 2 || std::abs(p[2] - 153) > 2) ++n;
            }
        return n;
    }
    // Dark pixels: the text (the box is light, the background mid blue).
    static int dark(const engine::Image& img, int l, int t, int r, int b) {
        int n = 0;
        // Only the blue channel is compared: the background has 153 there, well above 90, so it is
        // never counted as text.
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (img.at(x, y)[2] < 90) ++n;
        return n;
    }
    std::unique_ptr<engine::Renderer> renderer;
    engine::BgColorStage::Ptr bg;
};

TEST_F(TextFieldDrawTest, OpenFieldIsDrawnOverTheGameWithItsTextUntilRemoved) {
    engine::Image before = frame();
    EXPECT_EQ(changed(before, 0, 0, 480, 320), 0);

    auto field = engine::textentry::open({"", "\u8f93\u5165\u540d\u5b57", 8, {100, 120, 240, 40}});
    engine::Image placeholder = frame();
    EXPECT_EQ(changed(placeholder, 100, 120, 340, 160), 240 * 40);  // the box covers its rectangle
    EXPECT_EQ(changed(placeholder, 0, 0, 480, 118), 0);             // and nothing else
    EXPECT_EQ(changed(placeholder, 0, 162, 480, 320), 0);
    EXPECT_EQ(dark(placeholder, 100, 120, 340, 160), 0);  // the placeholder is dimmed, not dark

    field->type("Velmora \u7403\u961f");
    engine::Image typed = frame();
    // Kept as the baseline: the composition drawn later must add dark pixels to this count.
    int text = dark(typed, 100, 120, 340, 160);
    EXPECT_GT(text, 100);
    EXPECT_EQ(dark(typed, 100, 120, 104, 160), 0);  // starts after the margin

    field->setComposition("\u7ecf");  // the input method's composition shows too
    EXPECT_GT(dark(frame(), 100, 120, 340, 160), text);

    field->remove();
    EXPECT_EQ(changed(frame(), 0, 0, 480, 320), 0);
}

TEST_F(TextFieldDrawTest, TextLongerThanTheFieldStaysInsideIt) {
    // The returned pointer is dropped, yet the field stays open and is drawn, so its lifetime does
    // not hang on the caller. Sixty wide letters cannot fit in 120 pixels, which forces the text
    // to be cut at the edge.
    engine::textentry::open({std::string(60, 'W'), "", 0, {100, 120, 120, 40}});
    engine::Image img = frame();
    EXPECT_GT(dark(img, 100, 120, 220, 160), 0);
    // The field ends at column 220; that column is left out and everything to its right must still
    // be plain background.
    EXPECT_EQ(changed(img, 221, 0, 480, 320), 0);
}

}  // namespace
