/*
 * Tests a one-time catcher that takes the next tap anywhere and calls back. While it waits it
 * holds a gesture root and a child agent; the tap or the removal of its agent clears both away,
 * and only the tap makes the call.
 */
#include <gtest/gtest.h>

#include "engine/Input.hpp"
#include "kilnplugins/tapAnywhere.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace ui = velmora::ui;
using engine::input::TouchPhase;

class TapAnywhereTest : public testsupport::EngineFixture {
protected:
    // Press and release are a frame apart. No frame follows the release, so the tests expect the
    // callback to have run by the time this returns.
    void tap(double x, double y) {
        engine::input::injectTouch(1, TouchPhase::Began, x, y);
        frames(1);
        engine::input::injectTouch(1, TouchPhase::Ended, x, y);
    }
};

TEST_F(TapAnywhereTest, CallsBackOnceAtTheFirstTapWhereverItLands) {
    auto agent = eng().root()->newAgent();
    int calls = 0;
    velmora::tapAnywhere(agent, [&] { ++calls; });
    ASSERT_EQ(ui::roots().size(), 1u);
    EXPECT_EQ(agent->children().size(), 1u);
    frames(3);
    EXPECT_EQ(calls, 0);
    tap(-4000, 9000);  // far off the screen too
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ui::roots().empty());
    EXPECT_TRUE(agent->children().empty());
    tap(100, 100);
    EXPECT_EQ(calls, 1);
}

TEST_F(TapAnywhereTest, TakesTheTapFromWhatLiesUnderIt) {
    auto agent = eng().root()->newAgent();
    auto stage = engine::Stage2D::create();
    auto n = engine::Node::create();
    n->setPosition(100, 100);
    stage->addChild(n);
    int buttonTaps = 0, calls = 0;
    ui::registerNode(agent, n)
        ->withShape(ui::Rect::newWithSize(50, 50))
        ->catchTap([&](const engine::Node::Ptr&, ui::TouchEvent&) { ++buttonTaps; });
    velmora::tapAnywhere(nullptr, [&] { ++calls; });  // no module loaded: the global agent
    tap(100, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(buttonTaps, 0);
    // The catcher left with the first tap, so the same spot now reaches the button.
    tap(100, 100);
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(TapAnywhereTest, GoesQuietlyWithItsAgent) {
    auto agent = eng().root()->newAgent();
    int calls = 0;
    velmora::tapAnywhere(agent, [&] { ++calls; });
    agent->remove();
    // The root has to go in the removal itself, with no frame run in between.
    EXPECT_TRUE(ui::roots().empty());
    tap(100, 100);
    EXPECT_EQ(calls, 0);
}

}  // namespace
