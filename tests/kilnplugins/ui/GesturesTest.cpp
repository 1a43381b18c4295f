/*
 * Plays one finger over touch nodes and checks which gesture each touch ends up as: tap, hold,
 * drag, scroll, drop, or nothing because a cover lies on top. Nodes are made with box(), told what
 * to recognise by the catch calls, and given listeners that append to a shared log. Comparing that
 * log whole checks both which events came and in what order. Touches are injected directly, while
 * frames() and advance() move the virtual clock, so where a frame falls between two touches is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include "GestureFixture.hpp"

namespace {

namespace ui = velmora::ui;

using Log = std::vector<std::string>;

class GesturesTest : public testsupport::GestureFixture {};

// |dx| + |dy| of exactly 5 units is still a rest; one more is a move.
TEST_F(GesturesTest, FiveUnitsOfTravelNeitherDragNorCancelAHoldAndSixDo) {
    struct Case {
        double dx, dy;
        bool moved;
    };
    // Travel is the sum of both axes and not the straight distance: (3, 3) is only about 4.2 units
    // away, yet counts as 6 and is a move, while (3, 2) counts as 5 and is a rest.
    for (Case c : {Case{5, 0, false}, Case{3, 2, false}, Case{0, -5, false}, Case{6, 0, true}, Case{3, 3, true},
                   Case{-2, 4, true}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        log.clear();
        stage = engine::Stage2D::create();
        auto dragger = box(100, 100, 60, 60)->catchDrag();
        auto holder = box(300, 100, 60, 60)->catchHold();
        record(dragger, "drag");
        record(holder, "hold");
        // Both boxes get the same touch. A rest gives the dragger nothing and lets the holder
        // fire; a move does the reverse.
        for (double x0 : {100.0, 300.0}) {
            down(x0, 100);
            frames(1);
            move(x0 + c.dx, 100 + c.dy);
            // Longer than the half second a hold needs, so a silent holder means that the move
            // cancelled it.
            advance(0.7);
            up(x0 + c.dx, 100 + c.dy);
        }
        if (c.moved)
            EXPECT_EQ(log, (Log{"drag dragBegin", "drag dragEnd"}));
        else
            EXPECT_EQ(log, (Log{"hold holded"}));
    }
}

TEST_F(GesturesTest, AHoldFiresOnTheFirstFrameAfterHalfASecondAndTheReleaseTapsNothing) {
    auto n = box(100, 100, 60, 60)->catchTap()->catchHold()->catchTouch();
    record(n, "n");
    down(100, 100);
    // Four steps of 0.125 add up to exactly 0.5 in binary floating point, and the hold needs more
    // than that. The fifth frame, at 0.625, fires it.
    frames(4, 0.125);  // 0.5 s: not yet
    EXPECT_EQ(log, (Log{"n touchDown"}));
    frames(1, 0.125);
    // The hold takes the touch for itself, so the touch listener is let go with a null event,
    // logged as excluded, before the hold is reported.
    EXPECT_EQ(log, (Log{"n touchDown", "n touchUp(excluded)", "n holded"}));
    up(100, 100);
    frames(1);
    // The release adds neither a tap nor a second touchUp, because both lost the touch when the
    // hold began.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(GesturesTest, ATapFiresAtTheReleaseWhereverTheFingerIsThen) {
    auto n = box(100, 100, 40, 40)->catchTap();
    record(n, "n");
    down(100, 100);
    frames(3);
    move(700, 500);
    frames(100);  // no time limit either
    up(700, 500);
    EXPECT_EQ(log, (Log{"n tapped"}));
}

TEST_F(GesturesTest, ATapWhoseNodeDiedOrWasRemovedBeforeTheReleaseFiresNothing) {
    engine::Node::Ptr display;
    auto dying = box(100, 100, 40, 40, nullptr, &display)->catchTap();
    auto removed = box(300, 100, 40, 40)->catchTap();
    record(dying, "dying");
    record(removed, "removed");
    down(100, 100);
    // The first touch loses its display node and the second, below, its touch node. Either loss
    // must be enough to drop the pending tap.
    display->remove();
    up(100, 100);
    down(300, 100);
    removed->remove();
    up(300, 100);
    EXPECT_TRUE(log.empty());
}

TEST_F(GesturesTest, OfNestedTapNodesTheDeepestTakesTheTap) {
    engine::Node::Ptr outerDisplay;
    auto outer = box(100, 100, 200, 200, nullptr, &outerDisplay)->catchTap();
    auto inner = box(0, 0, 40, 40, outerDisplay)->catchTap();
    record(outer, "outer");
    record(inner, "inner");
    // Shapes are centred on their nodes, so inner spans 80 to 120 and outer 0 to 200 on each axis.
    // The first tap lies in both, the second in outer alone.
    tap(100, 100);
    tap(180, 180);
    EXPECT_EQ(log, (Log{"inner tapped", "outer tapped"}));
}

TEST_F(GesturesTest, ASecondCatchIgnoresItsArgumentsAndAStopKeepsTheListenersForTheNextCatch) {
    int first = 0, second = 0;
    auto n = box(100, 100, 40, 40)->catchTap([&](const engine::Node::Ptr&, ui::TouchEvent&) { ++first; });
    n->catchTap([&](const engine::Node::Ptr&, ui::TouchEvent&) { ++second; });
    tap(100, 100);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Stopping twice in a row is allowed. The listener given to the first catch stays registered,
    // and the count of exactly 2 at the end shows that catching again neither loses nor doubles
    // it.
    n->stopCatchTap()->stopCatchTap();
    tap(100, 100);
    EXPECT_EQ(first, 1);
    n->catchTap();
    tap(100, 100);
    EXPECT_EQ(first, 2);
}

TEST_F(GesturesTest, RemovingTheTouchNodeClearsTheListenersOnItsDisplayNode) {
    engine::Node::Ptr display;
    ui::ScrollArgs a;
    a.getPosition = [] { return 0.0; };
    a.setPosition = [](double) {};
    auto n = box(100, 100, 40, 40, nullptr, &display)->catchTap()->catchScroll(a);
    // The dispatchers belong to the display node and the touch node merely refers to them, which
    // is why this reference can still be used after n->remove() and is found again by a new
    // registration.
    auto& shared = ui::gestureEvents(display);
    EXPECT_EQ(&shared, &n->events());
    int taps = 0, scrolls = 0;
    shared.evTapped.add([&](const engine::Node::Ptr&, ui::TouchEvent&) { ++taps; });
    shared.evScroll.add([&](const engine::Node::Ptr&, double) { ++scrolls; });
    n->remove();
    EXPECT_TRUE(shared.evTapped.empty());
    EXPECT_EQ(shared.evScroll.size(), 1u);  // the scroll's stay on the display node
    auto again = ui::registerNode(agent, display);
    EXPECT_EQ(&again->events(), &shared);
}

// A button inside a scroll view: a small move taps, a longer one scrolls.
TEST_F(GesturesTest, AButtonInAScrollViewTapsWithinFiveUnitsAndLosesTheTapToALongerMove) {
    engine::Node::Ptr viewDisplay;
    double value = 0;
    ui::ScrollArgs a;
    a.getPosition = [&] { return value; };
    a.setPosition = [&](double v) { value = v; };
    a.maxValue = 1000;
    a.friction = 100000;
    auto view = box(400, 300, 600, 400, nullptr, &viewDisplay)->catchScroll(a);
    auto button = box(0, 0, 100, 50, viewDisplay)->catchTap()->catchTouch();
    record(button, "button");
    down(400, 300);
    frames(1);
    // Exactly five units, the most that still counts as a rest, so the button keeps its tap. The
    // tap is reported before the touchUp.
    move(405, 300);
    frames(1);
    up(405, 300);
    EXPECT_EQ(log, (Log{"button touchDown", "button tapped", "button touchUp"}));

    log.clear();
    down(400, 300);
    frames(1);
    // Six units is past the limit: the scroll view's drag takes the touch, and the button gets its
    // touchUp with a null event in place of a tap.
    move(394, 300);
    frames(1);
    move(380, 300);
    frames(1);
    up(380, 300);
    EXPECT_EQ(log, (Log{"button touchDown", "button touchUp(excluded)"}));
    EXPECT_GT(value, 0);  // the finger went left: the value rose

    // Without the scroll's listeners the drag recogniser still takes the touch.
    view->stopCatchScroll();
    // The value is sampled after a second of frames, so the comparison at the end covers just the
    // drag that follows.
    advance(1);
    log.clear();
    double before = value;
    down(400, 300);
    frames(1);
    move(380, 300);
    frames(1);
    up(380, 300);
    EXPECT_EQ(log, (Log{"button touchDown", "button touchUp(excluded)"}));
    EXPECT_EQ(value, before);
}

TEST_F(GesturesTest, ADragOrHoldWhoseCaptureAFilterRefusesReportsItsStartAndNothingAfter) {
    auto dragger = box(100, 100, 60, 60)->catchDrag();
    auto holder = box(300, 100, 60, 60)->catchHold();
    record(dragger, "drag");
    record(holder, "hold");
    int dragging = 0;
    dragger->events().evDragging.add([&](const engine::Node::Ptr&, ui::TouchEvent&) { ++dragging; });
    // With this filter in force the capture is refused. The drag and the hold have announced
    // themselves by then, so a listener that sets something up at dragBegin cannot count on a
    // dragEnd to undo it.
    auto handle = ui::filter({});
    down(100, 100);
    frames(1);
    move(120, 100);
    frames(5);
    up(120, 100);
    down(300, 100);
    advance(1);
    up(300, 100);
    EXPECT_EQ(log, (Log{"drag dragBegin", "hold holded"}));
    EXPECT_EQ(dragging, 0);
    handle.cancel();
}

class DropTest : public testsupport::GestureFixture {
protected:
    // Logs a target's four drop events under the given name. Each listener also checks that the
    // drag's source is still alive, since the event refers to it weakly. The names are captured by
    // value because the listeners outlive this call.
    void watch(const ui::NodePtr& target, const std::string& name) {
        auto& ev = target->events();
        auto add = [&](ui::DropDispatcher& d, const std::string& what) {
            d.add([this, name, what](ui::Node&, ui::DragEvent& p) {
                log.push_back(name + " " + what);
                EXPECT_FALSE(p.from.expired());
            });
        };
        add(ev.evDropOverBegin, "begin");
        add(ev.evDropOverring, "overring");
        add(ev.evDropOverEnd, "end");
        add(ev.evDropped, "dropped");
    }
    // Drags from (100, 100) over the points given, one frame at each, releasing at the last.
    void drag(std::vector<std::pair<double, double>> path) {
        // The path needs at least one point, as its last one is where the finger is released.
        down(100, 100);
        frames(1);
        for (auto [x, y] : path) {
            move(x, y);
            frames(1);
        }
        up(path.back().first, path.back().second);
    }
};

TEST_F(DropTest, ADropOnAHoveredTargetEndsTheHoverAndTheNextDragEntersAgain) {
    box(100, 100, 40, 40)->catchDrag();
    auto target = box(400, 100, 80, 80)->catchDrop();
    watch(target, "t");
    drag({{200, 100}, {400, 100}, {410, 100}});
    // Entering on the move and staying on its frame, then the release's frame.
    EXPECT_EQ(log, (Log{"t begin", "t overring", "t overring", "t overring", "t end", "t dropped"}));
    log.clear();
    // Entering again shows that the drop left no hover behind. This drag moves straight onto the
    // target and then off it, which gives a begin and an end but no overring, and no drop since
    // the release is elsewhere.
    drag({{400, 100}, {700, 100}});
    EXPECT_EQ(log, (Log{"t begin", "t end"}));
}

TEST_F(DropTest, DropTargetsUnderDifferentRootsAllReactToOneDrag) {
    box(100, 100, 40, 40)->catchDrag();
    auto a = box(400, 100, 80, 80)->catchDrop();
    // Holds on to the first stage while the fixture's pointer moves to a second one, so that
    // target a stays on a live stage.
    auto first = stage;
    stage = engine::Stage2D::create();
    auto b = box(400, 100, 80, 80)->catchDrop();
    watch(a, "a");
    watch(b, "b");
    drag({{400, 100}});
    // The target on the later stage hears first, and each target gets its end and its dropped
    // together before the other gets either.
    EXPECT_EQ(log, (Log{"b begin", "a begin", "b end", "b dropped", "a end", "a dropped"}));
}

TEST_F(DropTest, OfOverlappingSiblingTargetsOnlyTheLastAddedCatchesThePayload) {
    box(100, 100, 40, 40)->catchDrag();
    engine::Node::Ptr parent;
    box(400, 100, 300, 300, nullptr, &parent);  // no drop target: holds the point, keeps the capture
    auto under = box(0, 0, 80, 80, parent)->catchDrop();
    auto over = box(0, 0, 80, 80, parent)->catchDrop();
    watch(under, "under");
    watch(over, "over");
    std::optional<engine::Vec2> local;
    // The payload's position is given relative to the target: a release at (410, 110) over a node
    // at (400, 100) reads as (10, 10).
    over->events().evDropped.add([&](ui::Node&, ui::DragEvent& p) { local = p.localPosition(); });
    drag({{410, 110}});
    EXPECT_EQ(log, (Log{"over begin", "over end", "over dropped"}));
    ASSERT_TRUE(local);
    EXPECT_DOUBLE_EQ(local->x, 10);
    EXPECT_DOUBLE_EQ(local->y, 10);
}

TEST_F(DropTest, ATargetStoppedWhileHoveredHearsNothingMoreOfThatDrag) {
    box(100, 100, 40, 40)->catchDrag();
    auto target = box(400, 100, 80, 80)->catchDrop();
    watch(target, "t");
    down(100, 100);
    frames(1);
    move(200, 100);
    frames(1);
    move(400, 100);
    // Stopped after the move but before the next frame. The begin was reported at the move itself,
    // so it is in the log, while the overring and the end that would follow are not.
    target->stopcatchDrop();
    frames(1);
    move(700, 100);
    frames(1);
    up(700, 100);
    EXPECT_EQ(log, (Log{"t begin"}));
}

// ---- covers: a layer shown over others takes every touch its shape holds ----

class CoverTest : public testsupport::GestureFixture {
protected:
    // A full-screen layer on a stage of its own, registered after what lies beneath it.
    ui::NodePtr layer(ui::Cover cover, engine::Node::Ptr* display = nullptr) {
        // A layer gets a new stage, so after this call stage means the layer's stage and boxes
        // added without a parent land there, not beneath.
        newStage();
        return box(480, 320, 960, 640, nullptr, display)->withCover(cover);
    }
    void newStage() {
        kept.push_back(stage);
        stage = engine::Stage2D::create();
    }
    // Earlier stages are kept here because stage lets go of them when it is replaced, and the
    // widgets beneath a cover must stay live to prove they hear nothing.
    std::vector<engine::Stage2D::Ptr> kept;
};

TEST_F(CoverTest, NothingBeneathACoverHearsATouchItsShapeHoldsWhileItsOwnWidgetsDo) {
    auto beneath = box(100, 100, 80, 80)->catchTap()->catchTouch()->catchDrag()->catchHold();
    record(beneath, "beneath");
    engine::Node::Ptr top;
    layer(ui::Cover::beneath, &top);
    auto own = box(0, 0, 40, 40, top)->catchTap()->catchTouch();
    record(own, "own");

    tap(100, 100);  // on the layer's background
    down(100, 100);
    // The finger first rests long enough for a hold and then travels 100 units, enough for a drag,
    // so one touch tries each gesture the box beneath listens for.
    advance(0.6);  // long enough for a hold
    move(200, 100);
    frames(1);
    up(200, 100);
    EXPECT_EQ(log, Log{}) << "no tap, touch, hold or drag beneath";

    tap(480, 320);
    EXPECT_EQ(log, (Log{"own touchDown", "own tapped", "own touchUp"}));
}

TEST_F(CoverTest, ACoverCoversOnlyWhileShownAndAClosingOneTakesItsOwnWidgetsTouchesToo) {
    auto beneath = box(480, 320, 80, 80)->catchTap();
    record(beneath, "beneath");
    engine::Node::Ptr top;
    auto cover = layer(ui::Cover::beneath, &top);
    auto own = box(0, 0, 40, 40, top)->catchTap();
    record(own, "own");

    // Calling withCover again changes the mode of the same node. With whole, the layer's own
    // button is silenced along with what lies beneath.
    cover->withCover(ui::Cover::whole);
    tap(480, 320);
    EXPECT_EQ(log, Log{}) << "a closing layer answers nothing";

    top->setVisible(false);
    tap(480, 320);
    EXPECT_EQ(log, (Log{"beneath tapped"})) << "a hidden layer covers nothing";
    log.clear();
    // The layer is shown again before its stage is hidden, so that the second half depends on the
    // stage alone. stage is the layer's own here, and the box beneath is on the earlier one.
    top->setVisible(true);
    stage->hide();
    tap(480, 320);
    EXPECT_EQ(log, (Log{"beneath tapped"})) << "nor does one on a hidden stage";
}

TEST_F(CoverTest, AnInvertedShapeLeavesItsHoleToWhatLiesBeneath) {
    auto inHole = box(100, 100, 40, 40)->catchTap();
    auto outside = box(600, 400, 40, 40)->catchTap();
    record(inHole, "inHole");
    record(outside, "outside");
    newStage();
    auto hole = std::make_shared<ui::Rect>(50, 50, 100, 100);
    // Reverting makes the shape hold the points outside the rectangle. The cover thus takes the
    // tap at (600, 400) and lets the one at (100, 100) through.
    hole->setRevert(true);
    auto n = engine::Node::create();
    stage->addChild(n);
    ui::registerNode(agent, n)->withShape(hole)->withCover();
    tap(600, 400);
    tap(100, 100);
    EXPECT_EQ(log, (Log{"inHole tapped"}));
}

TEST_F(CoverTest, ADragsPayloadReachesNoDropTargetBeneathACover) {
    auto beneath = box(400, 100, 80, 80)->catchDrop();
    engine::Node::Ptr top;
    layer(ui::Cover::beneath, &top);
    box(-380, -220, 40, 40, top)->catchDrag();            // at (100, 100)
    auto own = box(-80, -220, 80, 80, top)->catchDrop();  // at (400, 100), over the one beneath
    int beneathHeard = 0, ownHeard = 0;
    beneath->events().evDropOverBegin.add([&](ui::Node&, ui::DragEvent&) { ++beneathHeard; });
    own->events().evDropOverBegin.add([&](ui::Node&, ui::DragEvent&) { ++ownHeard; });
    down(100, 100);
    frames(1);
    // The path crosses the point where both targets lie and then leaves it. The single begin on
    // the layer's own target proves that the payload was there, so the zero for the one beneath is
    // the cover's doing.
    for (double x : {200.0, 300.0, 400.0, 700.0}) {
        move(x, 100);
        frames(1);
    }
    up(700, 300);
    EXPECT_EQ(ownHeard, 1);
    EXPECT_EQ(beneathHeard, 0);
}

}  // namespace
