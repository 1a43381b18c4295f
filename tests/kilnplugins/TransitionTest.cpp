/*
 * Checks the tweens of the transition module: a value runs from a start to an end on an agent's
 * clock and is written to a target through a named field or setter. The tests step frames of 0.25
 * s and read the target back, covering the start value, the exact end, the callback, easing and
 * name checks. They also pin down what ends a tween early: cancel, removal of the agent, or a
 * target that is removed or freed. In those cases the callback does not run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/transition.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace tr = velmora::transition;
using engine::Node;

// The agent is made only after the base SetUp, whereas the stage and its node are created along
// with the fixture object.
class TransitionTest : public testsupport::EngineFixture {
protected:
    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    Node::Ptr node = stage->newNode();
    engine::Agent::Ptr agent;
    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();  // on the fresh engine's root
    }
};

// Frames of exactly 0.25 s, so the agent's time lands on the points checked.
constexpr double kStep = 0.25;

TEST_F(TransitionTest, FieldRunsFromStartToExactEndAndCallsBackOnceWithTheHandle) {
    int calls = 0;
    tr::TransitionPtr seen;
    auto h = tr::change(agent, node, 2, "y", {0}, {100}, [&](const tr::TransitionPtr& t) {
        ++calls;
        seen = t;
    });
    EXPECT_EQ(node->position().y, 0);  // before any frame
    frames(4, kStep);
    EXPECT_DOUBLE_EQ(node->position().y, 50);
    EXPECT_TRUE(h->running());
    // Seven of the eight frames have passed here, 1.75 s of 2 s. The eighth writes exactly 100 and
    // then runs the callback.
    frames(3, kStep);
    EXPECT_EQ(calls, 0);
    frames(1, kStep);
    EXPECT_EQ(node->position().y, 100);
    EXPECT_EQ(calls, 1);
    // The callback gets the same handle that change returned.
    EXPECT_EQ(seen, h);
    EXPECT_FALSE(h->running());
    frames(4, kStep);
    EXPECT_EQ(calls, 1);
}

TEST_F(TransitionTest, SetterGetsEveryElementAsItsOwnArgument) {
    auto bar = std::make_shared<velmora::presentations::ProgressBar>();
    // The target here is a presentation and not a node. One element in the braces means one setter
    // argument; setPosition below takes two.
    tr::change(agent, bar, 1, "setValue", {0}, {0.8});
    EXPECT_EQ(bar->getValue(), 0);
    frames(4, kStep);
    EXPECT_DOUBLE_EQ(bar->getValue(), 0.8);

    tr::change(agent, node, 1, "setPosition", {0, 0}, {10, 20});
    frames(2, kStep);
    EXPECT_DOUBLE_EQ(node->position().x, 5);
    EXPECT_DOUBLE_EQ(node->position().y, 10);
}

TEST_F(TransitionTest, MissingStartIsReadOnceAtTheCall) {
    node->setPosition(40, 60);
    // The empty braces leave the start to be read from the node, here (40, 60).
    tr::move(agent, node, 1, {}, {}, 80, 100);
    frames(2, kStep);
    EXPECT_DOUBLE_EQ(node->position().x, 60);
    node->setPosition(0, 0);  // moved meanwhile: the tween does not notice
    frames(1, kStep);
    // At 0.75 the tween computes 40 + 0.75 × 40 = 70 from its stored start. Working from the
    // node's current 0 would give another value.
    EXPECT_DOUBLE_EQ(node->position().x, 70);
    EXPECT_DOUBLE_EQ(node->position().y, 90);

    node->setPosition(10, 10);
    // The deltas shift the start, to (10 + 30, 10 − 10) = (40, 0), and the end is where the node
    // stood. The earlier move has at most one frame left, so it cannot disturb the end value.
    tr::moveFromDelta(agent, node, 1, 30, -10);
    EXPECT_EQ(node->position().x, 40);
    EXPECT_EQ(node->position().y, 0);
    frames(4, kStep);
    EXPECT_EQ(node->position().x, 10);
    EXPECT_EQ(node->position().y, 10);
}

TEST_F(TransitionTest, ConvenienceTweensWriteTheirFields) {
    node->setScale(1, 2);
    // Several tweens may run on one node at a time, as these write different fields.
    tr::scaleTo(agent, node, 1, 3, 4);
    tr::movexyzTo(agent, node, 1, 5, 6, 7);
    tr::fadeOut(agent, node, 1);
    EXPECT_EQ(node->alpha(), 1);
    frames(4, kStep);
    EXPECT_EQ(node->scaleX(), 3);
    EXPECT_EQ(node->scaleY(), 4);
    EXPECT_EQ(node->z(), 7);
    EXPECT_EQ(node->alpha(), 0);
    EXPECT_TRUE(node->visible());  // faded out, still shown
    tr::fadeIn(agent, stage, 1);
    // The start value is written at the call, so the stage turns transparent before the first
    // frame.
    EXPECT_EQ(stage->alpha(), 0);
}

TEST_F(TransitionTest, CancelHalfwayLeavesTheTargetThereWithoutCallback) {
    bool called = false;
    auto h = tr::change(agent, node, 2, "x", {0}, {100}, [&](const tr::TransitionPtr&) { called = true; });
    frames(4, kStep);
    tr::cancelTransition(h);
    frames(8, kStep);
    EXPECT_DOUBLE_EQ(node->position().x, 50);
    EXPECT_FALSE(called);
    h->cancel();  // again: nothing

    auto h2 = tr::change(agent, node, 1, "x", {0}, {10}, [&](const tr::TransitionPtr&) { called = true; });
    // Removing the agent ends its tweens without a callback.
    agent->remove();
    frames(8, kStep);
    EXPECT_FALSE(called);
    EXPECT_FALSE(h2->running());
    // The earlier tween left x at 50; it is 0 because change wrote the start at once and no frame
    // followed.
    EXPECT_EQ(node->position().x, 0);
}

TEST_F(TransitionTest, DroppedHandleKeepsRunningAndCallbackMayChainOnTheSameField) {
    // The returned handle is discarded, so the tween must be kept alive elsewhere. Its end value
    // is written before the callback, which lets the chained tween read 10 as its start. Four
    // frames each make up the eight.
    tr::change(agent, node, 1, "x", {0}, {10},
               [this](const tr::TransitionPtr&) { tr::change(agent, node, 1, "x", {}, {30}); });
    frames(8, kStep);
    EXPECT_EQ(node->position().x, 30);
}

TEST_F(TransitionTest, PausedAgentDelaysTheEnd) {
    bool done = false;
    tr::change(agent, node, 2, "x", {0}, {100}, [&](const tr::TransitionPtr&) { done = true; });
    frames(4, kStep);
    agent->pause();
    // Frames passed while paused add nothing to the tween's time; it still needs its remaining
    // four frames after resume.
    frames(4, kStep);
    EXPECT_DOUBLE_EQ(node->position().x, 50);
    agent->resume();
    frames(3, kStep);
    EXPECT_FALSE(done);
    frames(1, kStep);
    EXPECT_TRUE(done);
    EXPECT_EQ(node->position().x, 100);
}

TEST_F(TransitionTest, EasingTable) {
    // The second argument is the range the curve is walked over: at p = 0.25 the curve gets 0.25 ×
    // π/2, and sin of that is 0.382683. Between 10 and 30 this gives about 17.65.
    auto sine = tr::interManager([](double q) { return std::sin(q); }, std::numbers::pi / 2);
    struct Case {
        tr::Interpolator inter;
        double p, want;
    };
    Case cases[] = {
        {tr::linearInter, 0, 10},
        {tr::linearInter, 0.25, 15},
        {tr::linearInter, 1, 30},
        {sine, 0, 10},
        {sine, 0.25, 10 + 0.382683 * 20},
        {sine, 0.5, 10 + 0.707107 * 20},
        {sine, 1, 30},
        {tr::interManager(), 0.25, 15},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.inter(10, 30, c.p), c.want, 1e-5) << "p " << c.p;

    tr::change(agent, node, 1, "x", {0}, {100}, {}, sine);
    frames(1, kStep);
    EXPECT_NEAR(node->position().x, 38.268, 1e-3);
}

TEST_F(TransitionTest, NamesAreCheckedWhenTheTweenIsMade) {
    EXPECT_THROW(tr::change(agent, node, 1, "nosuch", {0}, {1}), velmora::ScriptError);
    // Start and end must have the same number of elements.
    EXPECT_THROW(tr::change(agent, node, 1, "setPosition", {0, 0}, {1}), velmora::ScriptError);
    // A setter offers nothing to read a start from, so leaving the start out is an error here,
    // though it is allowed for a field.
    EXPECT_THROW(tr::change(agent, node, 1, "setAlpha", {}, {1}), velmora::ScriptError);
    // The failed calls must leave no frame handler behind on the agent.
    EXPECT_EQ(agent->enterFrame.size(), 0u);

    // A field registered for a type of our own is found the same way.
    struct Gauge {
        double level = 0;
    };
    // The getter serves the omitted start, read as 0 below; halfway to 8 the setter has written 4.
    tr::registerField<Gauge>(
        "level", [](Gauge& g) { return g.level; }, [](Gauge& g, double v) { g.level = v; });
    auto g = std::make_shared<Gauge>();
    tr::change(agent, g, 1, "level", {}, {8});
    frames(2, kStep);
    EXPECT_EQ(g->level, 4);
}

// Per-frame work must stop once its target is gone, never write to freed memory.
TEST_F(TransitionTest, StopsWhenTheNodeIsRemovedOrFreed) {
    bool called = false;
    auto onEnd = [&](const tr::TransitionPtr&) { called = true; };
    auto h = tr::change(agent, node, 1, "x", {0}, {100}, onEnd);
    frames(1, kStep);
    node->remove();
    // The fixture still owns the removed node, so it can be read: x stays at the 25 reached after
    // one frame.
    frames(1, kStep);
    EXPECT_FALSE(h->running());
    EXPECT_DOUBLE_EQ(node->position().x, 25);

    auto loose = Node::create();
    auto h2 = tr::change(agent, loose, 1, "x", {0}, {100}, onEnd);
    // This drops the test's only reference. The tween must not keep the node alive, and has to
    // notice that it is gone.
    loose.reset();
    frames(8, kStep);
    EXPECT_FALSE(h2->running());
    EXPECT_FALSE(called);
    EXPECT_EQ(agent->enterFrame.size(), 0u);
}

TEST_F(TransitionTest, WorkersRunUntilCancelledOrForTheirPeriod) {
    std::vector<double> ps;
    bool done = false;
    tr::timePeriod(
        agent, 1, [&](double p) { ps.push_back(p); }, [&](const tr::TransitionPtr&) { done = true; });
    frames(5, kStep);
    // Both ends are passed once: four quarter steps give five values, and p reaches exactly 1.
    EXPECT_EQ(ps, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_TRUE(done);

    // A loader handles one item per frame and cancels itself at the end.
    int items = 3, handled = 0;
    // Declared before the assignment because the worker captures it by reference and cancels
    // through it; the handle must be set by the time the third item is handled.
    tr::TransitionPtr h;
    h = tr::startTransition(agent, [&](double, double dt) {
        EXPECT_EQ(dt, kStep);
        if (++handled == items) h->cancel();
    });
    // Six frames are twice what is needed, so a worker that kept running after its own cancel
    // would count past 3.
    frames(6, kStep);
    EXPECT_EQ(handled, 3);
}

}  // namespace
