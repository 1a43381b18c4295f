/*
 * Drives scroll views with injected drags and with scrollTo(), then checks what they write, report
 * and suspend until the fling or glide is over. A test fills a ScrollArgs from args(), hands it to
 * attach(), swipes or glides and steps frames. Position writes land in `value` and `sets`, pin and
 * end reports in `pins` and `ends`, and the assertions compare those records. `released` marks
 * where the drag's writes stop and the fling's begin, so flingVelocity() needs a swipe() just
 * before it. A button on a separate stage shows whether a running fling keeps other touches off.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GestureFixture.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace {

namespace ui = velmora::ui;

constexpr double kDt = 1.0 / 60.0;

class ScrollTest : public testsupport::GestureFixture {
protected:
    double value = 0;
    std::vector<double> sets;
    // Pin numbers count from 1 in ascending order of position, whatever order pinlist was given
    // in: with {600, 0, 300}, pin 1 is 0 and pin 3 is 600. An empty optional means that no number
    // was reported.
    std::vector<std::optional<int>> pins, ends;
    int scrolls = 0;
    engine::Node::Ptr viewDisplay;
    ui::NodePtr view;

    ui::ScrollArgs args() {
        ui::ScrollArgs a;
        a.getPosition = [this] { return value; };
        a.setPosition = [this](double v) {
            value = v;
            sets.push_back(v);
        };
        return a;
    }
    void attach(const ui::ScrollArgs& a) {
        view = box(480, 320, 960, 640, nullptr, &viewDisplay)->catchScroll(a);
        auto& ev = view->events();
        ev.evScrollPin.add([this](const engine::Node::Ptr&, std::optional<int> n) { pins.push_back(n); });
        ev.evScrollEnd.add([this](const engine::Node::Ptr&, std::optional<int> n) { ends.push_back(n); });
        ev.evScroll.add([this](const engine::Node::Ptr&, double) { ++scrolls; });
    }
    // Moves the value by `perFrame` on each of `n` frames (the finger going
    // the other way), rests `rest` frames and lifts the finger.
    void swipe(double perFrame, int n, int rest = 0) {
        // For perFrame = 10 the finger goes 480, 474, 464, 454 and so on while the value climbs.
        // The tests reckon the value at release as start + n * perFrame, leaving out the 6 units
        // that begin the drag: 300 with ten frames of 10 gives 400.
        double x = 480, dir = perFrame > 0 ? -1 : 1;
        down(x, 320);
        frames(1);
        x += 6 * dir;  // past the slop: the drag begins here
        move(x, 320);
        frames(1);
        for (int i = 0; i < n; ++i) {
            x -= perFrame;
            move(x, 320);
            frames(1);
        }
        frames(rest);
        up(x, 320);
        // Taken before any further frame runs, so sets[released] will be the first write of the
        // fling and sets[released - 1] is the last one of the drag.
        released = sets.size();
    }
    // The fling's speed on its first frame.
    double flingVelocity() {
        frames(1);
        return (sets.at(released) - sets.at(released - 1)) / kDt;
    }
    std::vector<std::optional<int>> pinsAfter(std::size_t from) const { return {pins.begin() + from, pins.end()}; }
    // A button on a stage of its own, and whether taps reach it.
    ui::NodePtr button() {
        auto other = engine::Stage2D::create();
        auto n = engine::Node::create();
        n->setPosition(50, 50);
        other->addChild(n);
        buttonStage = other;
        return ui::registerNode(agent, n)
            ->withShape(ui::Rect::newWithSize(40, 40))
            ->catchTap([this](const engine::Node::Ptr&, ui::TouchEvent&) { ++taps; });
    }
    bool tapsReachButton() {
        int before = taps;
        tap(50, 50);
        return taps > before;
    }
    std::size_t released = 0;
    int taps = 0;
    engine::Stage2D::Ptr buttonStage;
};

// v' = 0.8 v + Δvalue / Δt per frame: a steady drag tends to five times its
// speed, and each resting frame before the release keeps 0.8 of it.
TEST_F(ScrollTest, TheDragVelocityFollowsTheZeroPointEightRule) {
    struct Case {
        double perFrame;
        int rest;
        double velocity;
    };
    // At 60 frames a second, 10 units a frame is 600 per second, and five times that is 3000;
    // three rests multiply it by 0.8^3 = 0.512. The last figure includes the shortfall after only
    // 30 frames: 3000 * (1 - 0.8^30) * 0.8^10 = 321.72.
    for (Case c : {Case{10, 0, 3000}, Case{10, 3, 3000 * 0.512}, Case{-4, 0, -1200}, Case{10, 10, 321.72}}) {
        SCOPED_TRACE(testing::Message() << c.perFrame << " rest " << c.rest);
        sets.clear();
        value = 0;
        stage = engine::Stage2D::create();
        auto a = args();
        a.minValue = -1e6;
        a.friction = 600;
        attach(a);
        swipe(c.perFrame, 30, c.rest);
        EXPECT_NEAR(flingVelocity(), c.velocity, std::max(4.0, std::abs(c.velocity) * 0.002));
        view->remove();  // ends the fling
    }
}

TEST_F(ScrollTest, APlainFlingSlowsDownAndStopsAtTheEndOfTheRangeOnTheNextFrame) {
    auto a = args();
    a.maxValue = 500;
    a.friction = 1000;
    value = 300;
    attach(a);
    swipe(10, 10);
    frames(1);
    ASSERT_GT(value, 400);
    advance(1);
    EXPECT_EQ(value, 500);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], std::nullopt);  // no pins: no number
    // Reaching the end zeroes the speed; the next frame ends the fling there.
    auto first = std::find(sets.begin() + long(released), sets.end(), 500.0);
    EXPECT_EQ(sets.end() - first, 2);
    EXPECT_TRUE(pins.empty());
}

// Pins 0, w, 2w with w = 300, given out of order.
TEST_F(ScrollTest, APinFlingHeadsForTheNextPinInItsDirectionAndRestsExactlyOnIt) {
    struct Case {
        double start, perFrame;
        int n, rest;
        int pin;
        double rest_value;
    };
    // In the last case 30 rests shrink a speed of about 1200 by 0.8^30 to about 1.5. That is still
    // positive, so direction and not distance picks the target: from 120, position 0 is 120 away
    // and 300 is 180 away.
    for (Case c : {Case{0, 4, 30, 0, 2, 300},      // rising from 0.4 w: w
                   Case{240, -4, 30, 0, 1, 0},     // falling from 0.4 w: 0
                   Case{300, 20, 10, 0, 3, 600},   // fast, from 500
                   Case{0, 4, 30, 30, 2, 300}}) {  // barely moving, yet rising: w, not the nearer 0
        SCOPED_TRACE(testing::Message() << c.start << " " << c.perFrame);
        value = c.start;
        pins.clear(), ends.clear(), sets.clear();
        stage = engine::Stage2D::create();
        auto a = args();
        a.maxValue = 600;
        a.pinlist = {600, 0, 300};
        a.friction = 2000;
        a.maxVelocity = 3000;
        a.pinFriction = 1500;
        a.pinGravity = 6000;
        attach(a);
        swipe(c.perFrame, c.n, c.rest);
        std::size_t before = pins.size();
        frames(1);
        // The target is announced at the start, even when it was the last one reported.
        ASSERT_GT(pins.size(), before);
        EXPECT_EQ(pins[before], c.pin);
        advance(3);
        EXPECT_EQ(value, c.rest_value);
        EXPECT_EQ(ends, (std::vector<std::optional<int>>{c.pin}));
        EXPECT_EQ(pins.back(), c.pin);
    }
}

TEST_F(ScrollTest, AFallingFlingAnnouncesItsTargetAgainThoughItWasReportedLast) {
    auto a = args();
    a.maxValue = 600;
    a.pinlist = {0, 300, 600};
    a.friction = 2000;
    a.pinFriction = 1500;
    a.pinGravity = 6000;
    value = 240;
    attach(a);
    swipe(-4, 30);
    ASSERT_FALSE(pins.empty());
    EXPECT_EQ(pins.back(), 1);  // 120 is nearest to 0
    std::size_t before = pins.size();
    frames(1);
    // One entry and no more: the fling announces pin 1 although the drag had just reported it, and
    // the same frame adds no second report.
    EXPECT_EQ(pinsAfter(before), (std::vector<std::optional<int>>{1}));
}

TEST_F(ScrollTest, ABounceOvershootsWithinItsMarginComesBackAndRestsOnTheEnd) {
    auto a = args();
    a.maxValue = 500;
    a.pinBack = 80;
    a.friction = 1000;
    a.pinGravity = 8000;
    value = 400;
    attach(a);
    // Releases at 400 + 10 * 10 = 500, right on the end, so the first fling frame already lies
    // beyond it and reports the high side.
    swipe(10, 10);
    std::size_t pinsBefore = pins.size();
    int scrollsBefore = scrolls;
    advance(3);
    ASSERT_EQ(ends, (std::vector<std::optional<int>>{std::nullopt}));
    EXPECT_EQ(value, 500);
    double highest = *std::max_element(sets.begin(), sets.end());
    EXPECT_GT(highest, 500);
    EXPECT_LE(highest, 580);
    // evScrollPin on every frame: the high side while beyond 500, none back inside.
    auto frameEvents = pinsAfter(pinsBefore);
    // Each evScroll of the bounce is paired with one evScrollPin. The single empty report, checked
    // below, is the last one, from the frame that brings the value back inside.
    EXPECT_EQ(int(frameEvents.size()), scrolls - scrollsBefore);
    EXPECT_EQ(frameEvents.front(), 2);
    EXPECT_EQ(frameEvents.back(), std::nullopt);
    EXPECT_EQ(std::count(frameEvents.begin(), frameEvents.end(), std::nullopt), 1);
}

TEST_F(ScrollTest, ABounceWithinTheRangeEndsWhenFrictionHasUsedUpTheSpeed) {
    auto a = args();
    a.maxValue = 5000;
    a.pinBack = 80;
    a.friction = 3000;
    a.pinGravity = 8000;
    attach(a);
    // The speed is about 2680 after ten frames. Friction of 3000 uses that up in 0.9 s over
    // roughly 1200 units, so the value stops near 1300, well short of the end at 5000.
    swipe(10, 10);
    advance(3);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_GT(value, 100);
    EXPECT_LT(value, 5000);
    EXPECT_TRUE(std::all_of(pins.begin(), pins.end(), [](auto p) { return !p; }));
}

TEST_F(ScrollTest, DuringAFlingTapsAreIgnoredUnlessTheNodeAndItsAncestorsAreEnabled) {
    auto b = button();
    auto a = args();
    // Friction of 600 needs about five seconds to use up a speed near 2970, so the fling outlasts
    // the taps in between and is over after advance(6).
    a.friction = 600;
    attach(a);
    EXPECT_TRUE(tapsReachButton());
    swipe(10, 20);
    EXPECT_FALSE(tapsReachButton());
    b->enable();
    EXPECT_FALSE(tapsReachButton());  // its root still follows the default
    b->parent()->enable();
    EXPECT_TRUE(tapsReachButton());
    advance(6);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(tapsReachButton());
}

TEST_F(ScrollTest, CatchingTwiceLeavesOneSetOfListenersWithTheSecondConfiguration) {
    int firstCalls = 0;
    auto first = args();
    first.setPosition = [&](double) { ++firstCalls; };
    attach(first);
    auto second = args();
    second.friction = 1e6;
    view->catchScroll(second);
    swipe(10, 5);
    advance(0.5);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(int(sets.size()), scrolls);
    EXPECT_EQ(ends.size(), 1u);
    auto& ev = view->events();
    EXPECT_EQ(ev.evDragBegin.size(), 1u);
    EXPECT_EQ(ev.evDragging.size(), 1u);
    EXPECT_EQ(ev.evDragEnd.size(), 1u);
}

TEST_F(ScrollTest, ScrollToGlidesAtConstantSpeedAndEndsExactlyOnThePin) {
    auto a = args();
    a.pinlist = {600, 0, 300};
    value = 0;
    attach(a);
    auto b = button();
    // 1200 units a second is 20 a frame: 300 after 15 frames and 600 after 30. The test steps 35
    // in all, so the exact 600 also shows that the glide does not overrun its pin.
    view->scrollTo(nullptr, 3, 1200);
    EXPECT_TRUE(view->isScrolling());
    view->scrollTo(nullptr, 1, 1200);  // ignored while the first runs
    frames(15);
    EXPECT_NEAR(value, 300, 1e-6);
    EXPECT_TRUE(tapsReachButton());  // no suspension
    frames(20);
    EXPECT_EQ(value, 600);
    EXPECT_EQ(ends, (std::vector<std::optional<int>>{3}));
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(scrolls, 0);

    // To the pin it rests on: over on the first frame.
    view->scrollTo(nullptr, 3, 1200);
    frames(1);
    EXPECT_EQ(ends, (std::vector<std::optional<int>>{3, 3}));
    EXPECT_THROW(view->scrollTo(nullptr, 4, 1200), velmora::ScriptError);
}

TEST_F(ScrollTest, ScrollToOnARemovedAgentFreesTheNextScrollTo) {
    auto a = args();
    a.pinlist = {0, 300};
    attach(a);
    auto glideAgent = eng().root()->newAgent();
    // At 100 units a second the way to 300 takes 3 s, so this glide is still running when its
    // agent goes.
    view->scrollTo(glideAgent, 2, 100);
    frames(2);
    glideAgent->remove();
    EXPECT_FALSE(view->isScrolling());
    view->scrollTo(nullptr, 2, 3000);
    advance(0.5);
    EXPECT_EQ(value, 300);
    // The one entry comes from the second glide; the glide cut off with its agent reports no end.
    EXPECT_EQ(ends, (std::vector<std::optional<int>>{2}));
}

TEST_F(ScrollTest, ScrollToStopsWhenItsNodeIsGone) {
    auto a = args();
    a.pinlist = {0, 300};
    attach(a);
    view->scrollTo(nullptr, 2, 100);
    frames(2);
    view->remove();
    std::size_t count = sets.size();
    frames(5);
    EXPECT_EQ(sets.size(), count);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_TRUE(ends.empty());
}

TEST_F(ScrollTest, ReconfiguringDuringAFlingEndsItAndGivesTouchesBack) {
    auto b = button();
    auto a = args();
    a.maxValue = 600;
    a.pinlist = {0, 300, 600};
    a.friction = 100;
    a.pinGravity = 200;
    a.pinFriction = 10;
    attach(a);
    swipe(10, 20);
    frames(2);
    EXPECT_FALSE(tapsReachButton());
    a.pinlist = {0};
    // Catching again in mid-fling has to lift the suspension itself: the tap below comes before
    // the next call to frames().
    view->catchScroll(a);
    EXPECT_TRUE(tapsReachButton());
    std::size_t count = sets.size();
    frames(5);
    EXPECT_EQ(sets.size(), count);
}

TEST_F(ScrollTest, AListenerMayRemoveTheViewInTheMiddleOfAFlingStep) {
    auto b = button();
    auto a = args();
    a.maxValue = 600;
    a.pinlist = {0, 300, 600};
    a.friction = 100;
    attach(a);
    swipe(10, 20);
    // Added after the swipe, so that only the fling's own pin reports trigger it; the drag's
    // reports would remove the view too early.
    view->events().evScrollPin.add([this](const engine::Node::Ptr&, std::optional<int>) { view->remove(); });
    frames(3);
    EXPECT_TRUE(tapsReachButton());
    EXPECT_TRUE(ends.empty());
}

// ---- flings that would otherwise keep touches off ----

TEST_F(ScrollTest, AFlingWhoseAgentIsRemovedGivesTouchesBack) {
    auto b = button();
    auto flingAgent = eng().root()->newAgent();
    auto a = args();
    a.rtAgent = flingAgent;
    a.friction = 100;
    attach(a);
    swipe(10, 20);
    frames(2);
    EXPECT_FALSE(tapsReachButton());
    flingAgent->remove();
    std::size_t count = sets.size();
    EXPECT_TRUE(tapsReachButton());
    frames(5);
    EXPECT_EQ(sets.size(), count);
    EXPECT_TRUE(ends.empty());
}

TEST_F(ScrollTest, AFlingWhoseNodeIsGoneStopsItsFrameWork) {
    for (bool displayGone : {false, true}) {
        SCOPED_TRACE(displayGone);
        sets.clear();
        stage = engine::Stage2D::create();
        auto b = button();
        auto a = args();
        a.friction = 100;
        attach(a);
        swipe(10, 20);
        frames(2);
        if (displayGone)
            viewDisplay->remove();
        else
            view->remove();
        // The fling may use one more frame to notice that its node is gone; counting starts after
        // that.
        frames(1);
        std::size_t count = sets.size();
        frames(5);
        EXPECT_EQ(sets.size(), count);
        EXPECT_TRUE(tapsReachButton());
    }
}

TEST_F(ScrollTest, AFlingThatWouldNeverEndIsCutShortAndTouchesComeBack) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        ends.clear();
        stage = engine::Stage2D::create();
        auto b = button();
        auto flingAgent = eng().root()->newAgent();
        auto a = args();
        a.rtAgent = flingAgent;
        a.minValue = -1e9;  // no friction, no end of range: it would run for ever
        attach(a);
        swipe(10, 20);
        // Pausing the agent that runs the fling must not hold back the time limit: both passes
        // expect one end report and touches back half a second after kMaxFlingSeconds.
        if (paused) flingAgent->pause();
        advance(ui::kMaxFlingSeconds - 0.5);
        EXPECT_FALSE(tapsReachButton());
        advance(1);
        EXPECT_EQ(ends.size(), 1u);
        EXPECT_TRUE(tapsReachButton());
        view->remove();
    }
}

TEST_F(ScrollTest, APinFlingWhosePullIsWeakerThanFrictionSettlesOnItsPin) {
    auto b = button();
    auto a = args();
    a.maxValue = 300;
    a.pinlist = {0, 300};
    a.friction = 3000;
    a.pinGravity = 1000;
    a.pinFriction = 100;
    attach(a);
    // Releases at 60 with a speed of about 600. Friction alone would use that up in 600 * 600 / (2
    // * 3000) = 60 units, near 120, and the weaker pull could not carry the value on, yet it must
    // still come to rest on 300.
    swipe(2, 30);
    advance(1);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(ends, (std::vector<std::optional<int>>{2}));
    EXPECT_TRUE(tapsReachButton());
}

}  // namespace
