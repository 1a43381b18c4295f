// The gold counter and the paged scroller of the training screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "StripFixture.hpp"
#include "engine/Input.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "scripts/ui/component/HorizontalScroll.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/component/goldShow.hpp"

namespace {

namespace component = velmora::component;
using engine::input::TouchPhase;

class TrainWidgets : public testsupport::StripFixture {
protected:
    // Step 138 and view 947 are the figures the tests reckon with: ten tiles are 1380 long, so the
    // strip can travel 433. Each test that uses it binds a tile count before it drags.
    component::HorizontalScrollPtr scroller() {
        return component::createHorizontalScroll(agent, parent, 138, 1935, 215, 947, {2000, 3000, 1500, 1500}, moved);
    }
};

TEST_F(TrainWidgets, PinsStopAtTheFarEndOnceAndAStripThatFitsRestsAtZero) {
    struct Case {
        int count;
        double step, visible;
        // Whole steps short of the overflow, then the overflow itself: 10 * 138 - 947 = 433
        // follows 414, while 12 * 100 - 900 = 300 is already a step and is not repeated. A strip
        // with no overflow still gets two pins, both 0.
        std::vector<double> pins;
    } cases[] = {
        {10, 138, 947, {0, 138, 276, 414, 433}},  // longer than the view
        {6, 138, 947, {0, 0}},                    // fits
        {0, 138, 947, {0, 0}},                    // no tiles
        {12, 100, 900, {0, 100, 200, 300}},       // the far end on a whole step comes once
        {7, 138, 947, {0, 19}},                   // just longer than the view
    };
    for (const auto& c : cases)
        EXPECT_EQ(component::scrollPins(c.count, c.step, c.visible), c.pins) << c.count << " tiles";
}

TEST_F(TrainWidgets, ADraggedStripComesToRestOnAPinWithinOneStepOfItsEnds) {
    auto s = scroller();
    s->bindScollNode(10);
    EXPECT_EQ(s->minValue(), -138);
    EXPECT_EQ(s->maxValue(), 433 + 138);
    ASSERT_EQ(parent->scissors().size(), 1u);
    EXPECT_EQ(parent->scissors()[0].width(), 940) << "the clip is fixed, whatever the touch size";
    EXPECT_EQ(parent->scissors()[0].height(), 200);
    drag(-250);
    // The scroll value is the strip's x negated: dragging left makes x negative and the value
    // positive.
    double at = -moved->position().x;
    EXPECT_GT(at, 0) << "the drag moved the strip";
    const auto& pins = s->pins();
    // The comparison is exact, so the strip must land on the pin itself and not merely near it.
    EXPECT_NE(std::find(pins.begin(), pins.end(), at), pins.end()) << "resting at " << at;
}

TEST_F(TrainWidgets, AnEmptyStripPullsOneStepAtMostAndSpringsBack) {
    auto s = scroller();
    s->bindScollNode(0);
    EXPECT_EQ(s->pins(), (std::vector<double>{0, 0}));
    drag(-600);
    // The final position is 0 again, so only the extremes reached during the drag show that the
    // strip gave way, and by no more than a step.
    EXPECT_GT(maxReached, 0);
    EXPECT_LE(maxReached, 138);
    EXPECT_EQ(moved->position().x, 0);
    drag(600);
    EXPECT_LT(minReached, 0);
    EXPECT_GE(minReached, -138);
    EXPECT_EQ(moved->position().x, 0);
}

TEST_F(TrainWidgets, BindingAgainLeavesOneScrollAnsweringAndOneClip) {
    auto s = scroller();
    s->bindScollNode(10);
    // Kept from the first binding to prove that binding again removes it; a leftover touch node
    // would answer the same drag with the old pins.
    auto first = s->touchNode();
    s->bindScollNode(3);
    EXPECT_TRUE(first->removed());
    EXPECT_FALSE(s->touchNode()->removed());
    EXPECT_EQ(parent->scissors().size(), 1u);
    // Three tiles are 414 long and fit the view of 947, so even a long drag must end at 0.
    drag(-400);
    EXPECT_EQ(moved->position().x, 0) << "the new binding's pins (0, 0) hold, not the old ones";
    s->bindScollNode(10);
    drag(-250);
    EXPECT_GT(-moved->position().x, 0);
}

TEST_F(TrainWidgets, TheGoldCounterShowsTheAmountAndItsPlusOnlyLogs) {
    auto holder = centreNode();
    auto father = std::make_shared<velmora::gameui::FatherRecord>();
    father->node = holder;
    auto g = component::createGoldShow(agent, velmora::gameui::newCCB(agent, father, component::kDotLayout).root);
    EXPECT_EQ(g->gold(), "");
    g->setGold(123456789);
    EXPECT_EQ(g->gold(), "123456789");
    g->addListener();
    clearLog();
    tap(g->node("bt_universalgold_add"));
    EXPECT_TRUE(logContains("goldShow: add gold"));
    EXPECT_EQ(g->gold(), "123456789");
    // Fetched before remove(), so that the detached node can still be examined afterwards.
    auto root = g->rootNode->getNode();
    g->remove();
    EXPECT_EQ(root->parent(), nullptr);
}

}  // namespace
