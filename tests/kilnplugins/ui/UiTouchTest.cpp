/*
 * Feeds synthetic touches into the engine and checks which touch nodes hear them, in what order
 * and when. Tests register display nodes under an agent, hang a recogniser on them and compare the
 * shared `log` with the exact sequence expected. A capturing recogniser claims the touch and ends
 * the walk over the nodes, while a listening one merely subscribes and lets the walk go on.
 * Filters, global hooks, shape tests and the clean-up on removal are checked around the same
 * dispatch.
 */
#include <gtest/gtest.h>

#include "engine/Input.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace ui = velmora::ui;
using engine::input::TouchPhase;

class UiTouchTest : public testsupport::EngineFixture {
protected:
    engine::Agent::Ptr agent;
    std::vector<std::string> log;

    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
    }
    // A recogniser that captures every touch it is offered, as a tap does.
    ui::NodePtr capturing(const ui::NodePtr& n, const std::string& name) {
        // Logs one entry when the touch is offered and one for each later phase that reaches the
        // capture callback, so a refused capture leaves just the "offered" entry.
        n->addListener([this, name](ui::Node& node, ui::TouchEvent& e, double, double) {
            log.push_back(name + " offered");
            e.target = node.shared_from_this();
            e.capture([this, name](const std::string& phase, ui::TouchEvent&) { log.push_back(name + " " + phase); });
        });
        return n;
    }
    // One that only listens, as the touch recogniser does.
    ui::NodePtr listening(const ui::NodePtr& n, const std::string& name) {
        n->addListener([this, name](ui::Node&, ui::TouchEvent& e, double, double) {
            log.push_back(name + " down");
            e.addListener(
                [this, name](const std::string& phase, ui::TouchEvent&) { log.push_back(name + " " + phase); });
        });
        return n;
    }
    engine::Node::Ptr box(const engine::Stage2D::Ptr& s, double x, double y) {
        auto n = s->newNode();
        n->setPosition(x, y);
        return n;
    }
    // Began and Ended follow each other with no frame or move between them, so a tap logs no
    // "update" entries, unlike a held touch.
    void tap(double x, double y, int index = 1) {
        engine::input::injectTouch(index, TouchPhase::Began, x, y);
        engine::input::injectTouch(index, TouchPhase::Ended, x, y);
    }
    using Log = std::vector<std::string>;
};

TEST_F(UiTouchTest, TheRootRegisteredLastIsOfferedFirstAndBothAreVisited) {
    // Each stage brings a root of its own. The point (110, 90) is 10 off the centre of both
    // 50-unit squares, and as neither recogniser captures, both hear the touch, with the release
    // in the same order as the press.
    auto s1 = engine::Stage2D::create(), s2 = engine::Stage2D::create();
    listening(ui::registerNode(agent, box(s1, 100, 100))->withShape(ui::Rect::newWithSize(50, 50)), "first");
    listening(ui::registerNode(agent, box(s2, 100, 100))->withShape(ui::Rect::newWithSize(50, 50)), "second");
    tap(110, 90);
    EXPECT_EQ(log, (Log{"second down", "first down", "second up", "first up"}));
    EXPECT_EQ(ui::roots().size(), 2u);
}

TEST_F(UiTouchTest, OfOverlappingSiblingsTheLastAddedTakesTheTap) {
    auto s = engine::Stage2D::create();
    listening(ui::registerNode(agent, box(s, 100, 100))->withShape(ui::Rect::newWithSize(80, 80)), "under");
    capturing(ui::registerNode(agent, box(s, 100, 100))->withShape(ui::Rect::newWithSize(80, 80)), "middle");
    // "top" spans 70 to 150 across, "middle" and "under" 60 to 140, so the tap at 100 lies in all
    // three and order alone decides.
    capturing(ui::registerNode(agent, box(s, 110, 100))->withShape(ui::Rect::newWithSize(80, 80)), "top");
    tap(100, 100);
    // The walk stops once "top" captured; "under" was never reached.
    EXPECT_EQ(log, (Log{"top offered", "top up"}));

    log.clear();
    auto s2 = engine::Stage2D::create();
    // This pair sits at 500, out of reach of the shapes above. The release goes to the capture
    // callback before the plain listeners, so "back up" precedes "front up" although "front" was
    // visited first.
    capturing(ui::registerNode(agent, box(s2, 500, 100))->withShape(ui::Rect::newWithSize(80, 80)), "back");
    listening(ui::registerNode(agent, box(s2, 500, 100))->withShape(ui::Rect::newWithSize(80, 80)), "front");
    tap(500, 100);
    // "front" is visited first and keeps its plain listener after "back" captures.
    EXPECT_EQ(log, (Log{"front down", "back offered", "back up", "front up"}));
}

TEST_F(UiTouchTest, ChildrenOutsideTheParentsShapeStillHearTouchesButAScissorCutsThem) {
    auto s = engine::Stage2D::create();
    auto parentNode = box(s, 100, 100);
    auto childNode = engine::Node::create();
    childNode->setPosition(200, 0);  // far outside the parent's shape
    parentNode->addChild(childNode);
    auto parent = ui::registerNode(agent, parentNode)->withShape(ui::Rect::newWithSize(20, 20));
    auto child = listening(ui::registerNode(agent, childNode)->withShape(ui::Rect::newWithSize(20, 20)), "child");
    EXPECT_EQ(child->parent(), parent);
    tap(300, 100);
    EXPECT_EQ(log, (Log{"child down", "child up"}));

    log.clear();
    // The child lies at 100 + 200 = 300 across. The parent's shape, 90 to 110, did not hold the
    // touch back, but the scissor spans 50 to 150 and cuts off the children outside it.
    parent->withScissor(ui::Rect::newWithSize(100, 100));
    tap(300, 100);
    EXPECT_TRUE(log.empty());
}

TEST_F(UiTouchTest, HiddenOrDisabledNodesHideTheirSubtree) {
    auto s = engine::Stage2D::create();
    auto parentNode = box(s, 100, 100);
    auto childNode = engine::Node::create();
    parentNode->addChild(childNode);
    auto parent = ui::registerNode(agent, parentNode);
    listening(ui::registerNode(agent, childNode)->withShape(ui::Rect::newWithSize(20, 20)), "child");
    parentNode->hide();
    tap(100, 100);
    parentNode->show();
    parent->disable();
    tap(100, 100);
    EXPECT_TRUE(log.empty());
    parent->enable();
    s->hide();
    tap(100, 100);
    EXPECT_TRUE(log.empty());
    s->show();
    tap(100, 100);
    // Down and up of the last tap alone: a hidden parent, a disabled parent and a hidden stage
    // each silenced one of the three before.
    EXPECT_EQ(log.size(), 2u);

    log.clear();
    childNode->remove();  // the touch node stays, skipped
    tap(100, 100);
    EXPECT_TRUE(log.empty());
}

TEST_F(UiTouchTest, ShapesCountEdgesAndRevertNegates) {
    ui::Rect r(0, 0, 10, 10);
    ui::Circle c(0, 0, 5);
    // A rectangle includes its edge and a circle does not: a point at distance 5 is outside radius
    // 5. Reverting flips the edge as well, so the rectangle then excludes (10, 10) and the circle
    // includes (5, 0).
    EXPECT_TRUE(r.test(10, 10));
    EXPECT_FALSE(r.test(10.01, 5));
    EXPECT_FALSE(c.test(5, 0));
    EXPECT_TRUE(c.test(4.99, 0));
    r.setRevert(true);
    c.setRevert(true);
    EXPECT_FALSE(r.test(10, 10));
    EXPECT_TRUE(r.test(20, 5));
    EXPECT_TRUE(c.test(5, 0));
    EXPECT_TRUE(ui::ScreenMask().test(1e9, -1e9));
    auto shape = std::make_shared<ui::Rect>(0, 0, 1, 1);
    ui::revertShape(shape);
    EXPECT_FALSE(shape->test(0.5, 0.5));
}

TEST_F(UiTouchTest, AnEmptyFilterRefusesCapturesButListenersStillHearTheTouch) {
    auto s = engine::Stage2D::create();
    auto button =
        capturing(ui::registerNode(agent, box(s, 100, 100))->withShape(ui::Rect::newWithSize(50, 50)), "button");
    // An empty list lets no node capture, which differs from having no filter at all. It holds
    // until cancel() is called on the handle.
    auto handle = ui::filter({});
    int downs = 0, ups = 0;
    ui::preDispatchTouch().add([&](ui::TouchEvent&) { ++downs; });
    ui::preTouchUp().add([&](ui::TouchEvent&) { ++ups; });
    tap(100, 100);
    EXPECT_EQ(log, (Log{"button offered"}));  // refused: no release reaches it
    EXPECT_EQ(ups, 1);                        // the hooks still fire

    log.clear();
    auto s2 = engine::Stage2D::create();
    listening(ui::registerNode(agent, box(s2, 400, 100))->withShape(ui::Rect::newWithSize(50, 50)), "plain");
    tap(400, 100);
    EXPECT_EQ(log, (Log{"plain down", "plain up"}));

    log.clear();
    handle.cancel();
    auto allowed = ui::filter({button.get()});
    tap(100, 100);
    EXPECT_EQ(log, (Log{"button offered", "button up"}));
    allowed.cancel();
    EXPECT_GE(downs, 3);
}

TEST_F(UiTouchTest, ASecondFingerChangesNothingAndFiresNoHook) {
    auto s = engine::Stage2D::create();
    listening(ui::registerNode(agent, box(s, 100, 100))->withShape(ui::Rect::newWithSize(50, 50)), "n");
    int hooks = 0;
    ui::preDispatchTouch().add([&](ui::TouchEvent&) { ++hooks; });
    ui::preUpdateTouch().add([&](ui::TouchEvent&) { ++hooks; });
    ui::preTouchUp().add([&](ui::TouchEvent&) { ++hooks; });
    tap(100, 100, 2);
    EXPECT_EQ(hooks, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ui::activeTouch(2), nullptr);
}

TEST_F(UiTouchTest, EveryFrameUpdatesAHeldTouchAndItsTimeFollowsTheEngine) {
    auto s = engine::Stage2D::create();
    capturing(ui::registerNode(agent, box(s, 100, 100))->withShape(ui::Rect::newWithSize(50, 50)), "held");
    engine::input::injectTouch(1, TouchPhase::Began, 100, 100);
    auto ev = ui::activeTouch(1);
    ASSERT_TRUE(ev);
    frames(3);
    // `ev` is fetched once and keeps showing the current state, because later frames and moves
    // update the same object.
    EXPECT_EQ(ev->type, "time");
    EXPECT_NEAR(ev->time, 3.0 / 60, 1e-9);
    engine::input::injectTouch(1, TouchPhase::Moved, 120, 100);
    EXPECT_EQ(ev->type, "move");
    EXPECT_DOUBLE_EQ(ev->x, 120);
    EXPECT_EQ(ev->localPosition().x, 20);
    engine::input::injectTouch(1, TouchPhase::Ended, 120, 100);
    frames(2);
    // Three frames and one move make four updates; the two frames after the release add none.
    EXPECT_EQ(log, (Log{"held offered", "held update", "held update", "held update", "held update", "held up"}));
    EXPECT_EQ(ui::activeTouch(1), nullptr);
}

TEST_F(UiTouchTest, RemovingANodeClearsItsRecognisersDispatchersAndTheAgentRemovesItsRoot) {
    auto s = engine::Stage2D::create();
    auto display = box(s, 100, 100);
    auto n = ui::registerNode(agent, display);
    EXPECT_EQ(ui::getOrRegisterNode(agent, display), n);
    EXPECT_THROW(ui::registerNode(agent, display), velmora::ScriptError);
    engine::Dispatcher<> evTapped;
    int tapped = 0;
    evTapped.add([&] { ++tapped; });
    // remove() runs this callback, which empties a dispatcher that lives outside the node, so the
    // later fire() reaches nobody.
    n->addEvents([&evTapped] { evTapped.clear(); });
    n->remove();
    evTapped.fire();
    EXPECT_EQ(tapped, 0);
    EXPECT_EQ(ui::touchNodeOf(display), nullptr);

    // Removing the node leaves its root registered; the roots go when their agent is removed.
    EXPECT_EQ(ui::roots().size(), 1u);
    ui::registerContent(agent);
    EXPECT_EQ(ui::roots().size(), 2u);
    agent->remove();
    EXPECT_TRUE(ui::roots().empty());
}

}  // namespace
