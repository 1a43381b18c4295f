#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Display.hpp"
#include "engine/NativeDialog.hpp"
#include "engine/Renderer.hpp"
#include "engine/Screen.hpp"
#include "support/EngineFixture.hpp"

namespace {

class DisplayTest : public testsupport::EngineFixture {};

TEST_F(DisplayTest, OffscreenDisplayKeepsTheHeadlessDialogs) {
    auto r = engine::Renderer::openHeadless(800, 480);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->display().name(), "offscreen");
    EXPECT_EQ(engine::screen::viewSize().width, 800);
    EXPECT_EQ(engine::dialogs::responderName(), "headless");
    EXPECT_EQ(engine::Renderer::openHeadless(), nullptr);  // one renderer at a time

    int pressed = -1;
    engine::dialogs::show("T", "M", {"OK", "Cancel"}, [&](int b) { pressed = b; });
    frames(1);
    EXPECT_EQ(pressed, 1);  // unattended: the declining button
    EXPECT_TRUE(logContains("[dialog] T: M [Cancel]"));
}

TEST_F(DisplayTest, WindowDisplayAnswersDialogsWithMessageBoxesUntilClosed) {
    // The window display on the offscreen driver: no box can be shown there,
    // so the answer falls back to the first button, on a later frame.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto d = engine::openWindowDisplay({});
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name(), "window");
    EXPECT_EQ(engine::dialogs::responderName(), "message box");
    int pressed = -1;
    engine::dialogs::show("T", "M", {"OK"}, [&](int b) { pressed = b; });
    EXPECT_EQ(pressed, -1);
    // The box opens over a frame on the screen: not before the window has
    // been shown and has presented one since.
    EXPECT_TRUE(d->pumpEvents());
    frames(2);
    EXPECT_EQ(pressed, -1);
    d->present();
    frames(2);
    EXPECT_EQ(pressed, -1);
    EXPECT_TRUE(d->pumpEvents());
    frames(1);
    EXPECT_EQ(pressed, 0);
    // One still waiting when the window closes is answered as unattended runs do.
    engine::dialogs::show("T", "M", {"OK", "Cancel"}, [&](int b) { pressed = b; });
    d.reset();
    frames(1);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(engine::dialogs::responderName(), "headless");
}

}  // namespace
