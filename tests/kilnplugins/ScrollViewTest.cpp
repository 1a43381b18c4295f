/*
 * Drives the scroll view and its scroll bar with simulated fingers, checking positions, log lines
 * and clip rectangles. The first fixture builds a 900 × 450 view whose range comes from its
 * content height less its own height. setContentSize gives the content, setScroll turns scrolling
 * on, and drag() then moves a finger and keeps the value reached just before release. The second
 * fixture tests a bar alone on a 400-high track, and the last test joins both, so that a dragged
 * thumb moves the content.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kilnplugins/gameui/ScrollView.hpp"
#include "kilnplugins/scale9.hpp"
#include "ui/GestureFixture.hpp"

namespace {

namespace ui = velmora::ui;
using velmora::gameui::ScrollBar;
using velmora::gameui::ScrollBarData;
using velmora::gameui::ScrollView;

class ScrollViewTest : public testsupport::GestureFixture {
protected:
    ScrollView::Ptr view;
    // A 900 × 450 view with its top-left corner at the stage's origin, as
    // the list screens make it.
    void SetUp() override {
        // The base fixture is set up first, because building the view takes its agent and, through
        // screen(), its stage.
        GestureFixture::SetUp();
        view = velmora::gameui::newScrollView(agent, screen(), viewArgs(900, 450));
    }
    velmora::gameui::FatherRecordPtr screen() {
        auto r = std::make_shared<velmora::gameui::FatherRecord>();
        r->stage = stage;
        r->width = 960, r->height = 640, r->anchorx = -0.5, r->anchory = -0.5;
        return r;
    }
    static velmora::layout::WidgetData viewArgs(double w, double h) {
        velmora::layout::WidgetData d;
        d.anchorx = -0.5, d.anchory = -0.5, d.width = w, d.height = h;
        return d;
    }
    // Drags the finger from (450, y0) by dy in steps of 10 and lets go.
    void drag(double y0, double dy) {
        // The step takes the sign of dy, so the quotient below is a positive count of moves: -200
        // gives 20 moves of -10. A remainder under 10 is dropped, and a dy of zero gives a press
        // and release without a move.
        down(450, y0);
        frames(1);
        double step = dy > 0 ? 10 : -10, y = y0;
        for (int i = 0; i < int(dy / step); ++i) {
            y += step;
            move(450, y);
            frames(1);
        }
        // Read while the finger is still down, since the spring back to the range starts after
        // release and would hide the overscroll.
        peak = view->scrollValue();
        up(450, y);
    }
    // Scroll value at the end of the last drag, before release. It may lie outside the range, as
    // -50 or 800 do for a range of 0 to 750.
    double peak = 0;
};

TEST_F(ScrollViewTest, ShortContentDoesNotScroll) {
    view->setContentSize(900, 300);
    view->setScroll();
    // The logged numbers are the content height, then the view height: 300 fits in 450, so the
    // drag and the 60 frames after it must leave the value at 0.
    EXPECT_TRUE(logContains("No Scroll\t300\t450"));
    drag(300, -200);
    frames(60);
    EXPECT_EQ(view->scrollValue(), 0);
    EXPECT_FALSE(view->scrolls());
}

TEST_F(ScrollViewTest, TallContentRunsFrom0To750WithOverscrollAndSpringBack) {
    view->setContentSize(900, 1200);
    view->setScroll();
    const auto& a = view->scrollArgs();
    EXPECT_EQ(a.axis, "y");
    EXPECT_EQ(a.minValue, 0);
    // The end of the range is the content height less the view height: 1200 - 450 = 750.
    EXPECT_EQ(a.maxValue, 750);
    EXPECT_EQ(a.pinBack, 50);
    EXPECT_EQ(a.friction, 4000);
    EXPECT_EQ(a.pinGravity, 5000);
    EXPECT_EQ(a.maxVelocity, 4000);

    drag(100, 340);  // finger down: the content is pulled below its top
    // The finger travels 340 but the value is held at pinBack below the minimum: 0 - 50 = -50.
    EXPECT_EQ(peak, -50);
    advance(3, 1.0 / 60);
    EXPECT_NEAR(view->scrollValue(), 0, 1e-9);
    EXPECT_FALSE(view->touchNode->isScrolling());

    drag(440, -900);  // finger up, far past the end
    // 900 units of travel would pass the end, so the value stops at 750 + 50 = 800 until the
    // finger lifts.
    EXPECT_EQ(peak, 800);
    advance(3, 1.0 / 60);
    EXPECT_NEAR(view->scrollValue(), 750, 1e-9);
    // The content moves against the value: a scroll value of 750 puts the container at y = -750.
    EXPECT_EQ(view->container->node->position().y, -view->scrollValue());
}

TEST_F(ScrollViewTest, ShrunkContentStopsAtItsNewEnd) {
    view->setContentSize(900, 1200);
    view->setScroll();
    drag(440, -900);
    advance(3, 1.0 / 60);
    ASSERT_NEAR(view->scrollValue(), 750, 1e-9);

    // An absent width keeps the old 900. The new end is 600 - 450 = 150, and the old value of 750
    // is pulled to it at once, with no frame run and no second setScroll.
    view->setContentSize(std::nullopt, 600);
    EXPECT_EQ(view->contentWidth, 900);
    EXPECT_EQ(view->scrollArgs().maxValue, 150);
    EXPECT_EQ(view->scrollValue(), 150);
    drag(440, -900);
    // The overscroll limit follows the new end as well: 150 + 50 = 200.
    EXPECT_EQ(peak, 200);
    advance(3, 1.0 / 60);
    EXPECT_NEAR(view->scrollValue(), 150, 1e-9);

    view->setContentSize(std::nullopt, 300);  // fits the window now
    EXPECT_FALSE(view->scrolls());
    EXPECT_EQ(view->scrollValue(), 0);
    drag(440, -300);
    advance(1, 1.0 / 60);
    EXPECT_EQ(view->scrollValue(), 0);
}

TEST_F(ScrollViewTest, GlideDoesNotMoveARemovedView) {
    // The range is 5000 - 450 = 4550, far more than the 300 units the finger travels, so a stop in
    // this test comes from the removal and not from reaching the end.
    view->setContentSize(900, 5000);
    view->setScroll();
    down(450, 400);
    frames(1);
    for (int y = 390; y >= 100; y -= 30) {
        move(450, y);
        frames(1);
    }
    up(450, 100);
    frames(2);
    double before = view->scrollValue();
    frames(1);
    double at = view->scrollValue();
    // Without proof that the value still changes from frame to frame, the final comparison would
    // also pass for a glide that had already ended.
    ASSERT_GT(at, before);  // still gliding
    view->remove();
    advance(2, 1.0 / 60);
    EXPECT_EQ(view->scrollValue(), at);
}

TEST_F(ScrollViewTest, ScissorClipsDrawingAndTouches) {
    view->setContentSize(900, 1200);
    view->setScroll();
    view->setScissor();
    ASSERT_EQ(view->node->scissors().size(), 1u);
    auto r = view->node->scissors()[0];
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 900);
    EXPECT_EQ(r.bottom, 450);

    int inside = 0, outside = 0;
    // Both boxes hang on the same container and the view is not scrolled, so only the clip's
    // bottom edge at 450 separates the tap at 100 from the one at 600.
    box(450, 100, 100, 100, view->container->node)->catchTap([&](const engine::Node::Ptr&, ui::TouchEvent&) {
        ++inside;
    });
    box(450, 600, 100, 100, view->container->node)->catchTap([&](const engine::Node::Ptr&, ui::TouchEvent&) {
        ++outside;
    });
    tap(450, 100);
    tap(450, 600);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
}

// A screen that clips again (after a resize, on every refresh) moves the one
// clip: drawing and touches follow the last rectangle, and a scissor that
// something else put on the node stays.
TEST_F(ScrollViewTest, EverySetScissorReplacesTheLastOne) {
    view->node->addScissor({-1000, -1000, 2000, 2000});
    for (int i = 0; i < 5; ++i) view->setScissor();
    view->setScissor(0, 0, 900, 200);
    // Six calls leave one clip of the view's own beside the foreign scissor, which keeps its place
    // at index 0.
    ASSERT_EQ(view->node->scissors().size(), 2u);
    EXPECT_EQ(view->node->scissors()[0], (engine::Rect{-1000, -1000, 2000, 2000}));
    EXPECT_EQ(view->node->scissors()[1], (engine::Rect{0, 0, 900, 200}));
    int taps = 0;
    box(450, 300, 100, 100, view->container->node)->catchTap([&](const engine::Node::Ptr&, ui::TouchEvent&) {
        ++taps;
    });
    tap(450, 300);  // inside the earlier clips, outside the last
    EXPECT_EQ(taps, 0);
}

// The set-up gives a value range of 1000 - 400 = 600. The thumb takes the same share of the track
// as the window does of the content, 400 × 400 / 1000 = 160, which leaves it 240 units to travel.
class ScrollBarTest : public testsupport::GestureFixture {
protected:
    ScrollBar::Ptr bar;
    engine::Node::Ptr parent;
    // A 400-high vertical track at (100, 100), its top edge there.
    void SetUp() override {
        GestureFixture::SetUp();
        parent = engine::Node::create();
        parent->setPosition(100, 100);
        stage->addChild(parent);
        ScrollBarData d;
        d.height = 400;
        d.maxWidth = 30;
        d.anchory = -0.5;
        auto father = std::make_shared<velmora::gameui::FatherRecord>();
        father->node = parent;
        bar = velmora::gameui::newScrollBar(agent, father, d);
        bar->setLength(1000);
        bar->setContainerLength(400);
    }
    // Measures the drawn thumb from the top of the first of the nine cells to the bottom of the
    // last, so the fixed borders count as well as the stretched middle.
    double thumbHeight() const {
        auto nine = velmora::presentations::of<velmora::Scale9Sprite>(bar->containerNode);
        return nine->cells()[8].screen.b - nine->cells()[0].screen.t;
    }
};

TEST_F(ScrollBarTest, ValueClampsAndPlacesTheThumb) {
    struct Case {
        double set, value, thumbY;
    };
    // The value is clamped to 0..600 first, then scaled to the thumb's travel: 300 / 600 × 240 =
    // 120, and 900 becomes 600, hence 240.
    for (auto c : std::vector<Case>{{-10, 0, 0}, {300, 300, 120}, {900, 600, 240}}) {
        bar->setValue(c.set);
        EXPECT_EQ(bar->getValue(), c.value) << c.set;
        EXPECT_EQ(bar->containerNode->position().y, c.thumbY) << c.set;
    }
    EXPECT_EQ(bar->containerPoint->position().y, 0);  // top edge of a top-anchored track
    EXPECT_NEAR(thumbHeight(), 160, 1e-9);
    EXPECT_TRUE(bar->node->visible());
    // A window as long as the content leaves nothing to scroll, so the bar hides itself.
    bar->setContainerLength(1000);
    EXPECT_FALSE(bar->node->visible());
}

TEST_F(ScrollViewTest, DraggingTheBarsThumbFiresTheValueAndMovesTheView) {
    // The fixture's own view covers the same area, so it goes before the view with a bar takes its
    // place.
    view->remove();
    ScrollBarData data;
    data.maxWidth = 30;
    view = velmora::gameui::newScrollViewWithBar(agent, screen(), viewArgs(900, 400), data);
    EXPECT_TRUE(logContains("ret.width\t900"));
    EXPECT_TRUE(logContains("No Scroll\t400\t400"));
    auto onView = view->scrollBar;
    ASSERT_TRUE(onView);
    // The bar is reached through scrollBar only; childs holds just the container.
    EXPECT_TRUE(view->childs.size() == 1 && view->childs[0] == view->container);
    view->setContentSize(900, 1000);
    view->setScroll();
    ASSERT_EQ(onView->getLength(), 1000);
    ASSERT_EQ(onView->getContainerLength(), 400);
    EXPECT_EQ(onView->getNodePosition(), std::make_pair(900.0, 0.0));
    std::vector<double> fired;
    onView->evValueChanged.add([&](double v) { fired.push_back(v); });

    down(900, 10);  // the track's top edge is on the view's top right corner
    frames(1);
    move(900, 100);
    frames(1);
    move(900, 200);
    frames(1);
    auto track = velmora::presentations::of<velmora::Scale9Sprite>(onView->frameNode);
    EXPECT_EQ(track->cells()[2].screen.r - track->cells()[0].screen.l, 30);  // widened while dragged
    up(900, 200);
    frames(1);
    EXPECT_EQ(track->cells()[2].screen.r - track->cells()[0].screen.l, 12);
    ASSERT_FALSE(fired.empty());
    // The finger ends at 200, the middle of the 400-high track, which gives the middle of the
    // range 0..600. Bar, container and view must all agree on that value.
    EXPECT_EQ(fired.back(), 300);
    EXPECT_EQ(onView->getValue(), 300);
    EXPECT_EQ(view->container->node->position().y, -300);
    EXPECT_EQ(view->scrollValue(), 300);

    view->setScissor();  // wide enough for the bar centred on the right edge
    ASSERT_EQ(view->node->scissors().size(), 1u);
    // The clip allows for the bar at its widened size: 900 + 30 / 2 = 915. A clip at 900 would cut
    // off its right half.
    EXPECT_EQ(view->node->scissors()[0].right, 915);
}

}  // namespace
