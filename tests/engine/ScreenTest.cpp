/*
 * Drives the engine's screen metrics through free functions in one namespace, so the view size,
 * the requested content size, the mode and the scale are shared state rather than an object's. A
 * test sets the view and the request, then reads back the content size, scale and viewport worked
 * out from both. Later cases lean on what earlier calls left behind, so the order of calls inside
 * a test matters. Size parsing and the command-line override are covered at the end.
 */
#include "engine/Screen.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Files.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace screen = engine::screen;
using screen::ContentMode;
using screen::Size;
class ScreenTest : public testsupport::EngineFixture {};

TEST_F(ScreenTest, TheDesktopStartsAsAnEmulated960By640Screen) {
    EXPECT_EQ(screen::viewSize(), (Size{960, 640}));
    EXPECT_EQ(screen::contentSize(), (Size{960, 640}));
    EXPECT_EQ(screen::contentMode(), ContentMode::Best);
    EXPECT_EQ(screen::contentScale(), 1);
    EXPECT_EQ(screen::viewScale(), 1);
    EXPECT_EQ(screen::locale(), engine::files::locale());
}

// Both modes scale by the smaller of the two view-to-request ratios and differ in what becomes of
// the spare room. For a 2048x1536 view and a 960x640 request the ratios are 2.133 and 2.4; at
// 2.133, Best stretches the height to 1536 / 2.133 = 720. Fit keeps the request and centres it:
// 800x480 in 960x640 scales by 1.2 to 960x576, leaving bars of (640 - 576) / 2 = 32.
TEST_F(ScreenTest, BestGrowsTheContentToTheViewShapeAndFitKeepsItWithBars) {
    struct Case {
        Size view, requested;
        ContentMode mode;
        Size content;
        double scale;
        screen::Rect viewport;
    };
    const std::vector<Case> cases = {
        {{1136, 640}, {960, 640}, ContentMode::Best, {1136, 640}, 1, {0, 0, 1136, 640}},
        {{2048, 1536}, {960, 640}, ContentMode::Best, {960, 720}, 2048.0 / 960, {0, 0, 2048, 1536}},
        {{800, 480}, {960, 576}, ContentMode::Fit, {960, 576}, 800.0 / 960, {0, 0, 800, 480}},
        {{1024, 768},
         {960, 640},
         ContentMode::Fit,
         {960, 640},
         1024.0 / 960,
         {0, (768 - 640 * 1024.0 / 960) / 2, 1024, 640 * 1024.0 / 960}},
        {{960, 640}, {800, 480}, ContentMode::Fit, {800, 480}, 1.2, {0, 32, 960, 576}},
        {{960, 640}, {960, 640}, ContentMode::Fit, {960, 640}, 1, {0, 0, 960, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.view.width) + "x" + std::to_string(c.view.height));
        // The view and the request are both set in each pass, so no case depends on the metrics
        // left by the one before.
        screen::setViewSize(c.view);
        screen::setContentSize(c.requested, c.mode);
        EXPECT_NEAR(screen::contentSize().width, c.content.width, 1e-9);
        EXPECT_NEAR(screen::contentSize().height, c.content.height, 1e-9);
        EXPECT_NEAR(screen::contentScale(), c.scale, 1e-12);
        auto v = screen::viewport();
        EXPECT_NEAR(v.x, c.viewport.x, 1e-9);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-9);
        EXPECT_NEAR(v.width, c.viewport.width, 1e-9);
        EXPECT_NEAR(v.height, c.viewport.height, 1e-9);
        // The content's corners land on the viewport's.
        auto tl = screen::contentToView({0, 0});
        auto br = screen::contentToView({c.content.width, c.content.height});
        EXPECT_NEAR(tl.x, v.x, 1e-9);
        EXPECT_NEAR(br.y, v.y + v.height, 1e-9);
        // The point lies off the corners and has a fraction, so a conversion that rounded or
        // forgot the bar offset one way would not return to it.
        auto back = screen::viewToContent(screen::contentToView({123.5, 77}));
        EXPECT_NEAR(back.x, 123.5, 1e-9);
        EXPECT_NEAR(back.y, 77, 1e-9);
    }
}

TEST_F(ScreenTest, AViewChangeRefitsTheRequestAndTellsListeners) {
    int fired = 0;
    screen::changed().add([&] { ++fired; });
    screen::setContentSize({960, 640}, ContentMode::Best);
    screen::setViewSize({1920, 1080});
    // The height ratio 1080 / 640 = 1.6875 is below the width ratio of 2, so the height stays at
    // 640 and the width grows to about 1137.8. The request itself is kept apart and stays 960x640,
    // which lets a later view change start from it again.
    EXPECT_NEAR(screen::contentSize().width, 1920 / (1080 / 640.0), 1e-9);
    EXPECT_EQ(screen::contentSize().height, 640);
    EXPECT_EQ(screen::requestedContentSize(), (Size{960, 640}));
    // A scale set by hand lasts only until the next accepted view change, which works it out
    // afresh: back at 960x640 it is 1 again.
    screen::setContentScale(3);
    EXPECT_EQ(screen::contentScale(), 3);
    screen::setViewSize({0, 1080});  // a minimised window keeps the last metrics
    EXPECT_EQ(screen::viewSize(), (Size{1920, 1080}));
    EXPECT_EQ(screen::contentScale(), 3);
    screen::setViewSize({960, 640});
    EXPECT_EQ(screen::contentScale(), 1);
    // Four accepted changes make four calls: the content size, the 1920x1080 view, the scale and
    // the return to 960x640. The zero-width view adds none.
    EXPECT_EQ(fired, 4);
    EXPECT_THROW(screen::setContentSize({0, 640}, ContentMode::Fit), std::invalid_argument);
    EXPECT_THROW(screen::setContentSize({960, -1}, ContentMode::Fit), std::invalid_argument);
    EXPECT_THROW(screen::setContentScale(0), std::invalid_argument);
    // The rejected sizes threw before altering anything, so the previous content size still holds.
    EXPECT_EQ(screen::contentSize(), (Size{960, 640}));
    EXPECT_EQ(screen::contentModeNamed("fit"), ContentMode::Fit);
    EXPECT_EQ(screen::contentModeNamed("best"), ContentMode::Best);
    EXPECT_FALSE(screen::contentModeNamed("Fit").has_value());
}

TEST_F(ScreenTest, TheCommandLineSizeWinsOverTheEmulatedScreen) {
    screen::emulate({800, 480});
    EXPECT_EQ(screen::viewSize(), (Size{800, 480}));
    screen::setCommandLineSize(Size{1136, 640});
    EXPECT_EQ(screen::viewSize(), (Size{1136, 640}));
    // Emulating another screen cannot displace the command-line size; only the reset below clears
    // it, and the view then returns to the 960x640 default.
    screen::emulate({960, 640});
    EXPECT_EQ(screen::viewSize(), (Size{1136, 640}));
    engine::resetAll();
    EXPECT_FALSE(screen::commandLineSize().has_value());
    EXPECT_EQ(screen::viewSize(), (Size{960, 640}));
}

TEST_F(ScreenTest, SizesParseOnlyAsWholePositiveWidthByHeight) {
    EXPECT_EQ(screen::parseSize("1136x640"), (Size{1136, 640}));
    EXPECT_EQ(screen::parseSize("1x16384"), (Size{1, 16384}));
    // The separator is a lowercase x, signs, spaces and fractions are refused, and 16384 is the
    // largest side accepted, so 16385 fails. The eleven-digit width would not fit a 32-bit
    // integer.
    for (const char* bad : {"", "x", "960", "960x", "x640", "960X640", "960x640x2", "0x640", "-960x640", "+960x640",
                            " 960x640", "960.5x640", "16385x640", "99999999999x1"})
        EXPECT_FALSE(screen::parseSize(bad).has_value()) << bad;
}

}  // namespace
