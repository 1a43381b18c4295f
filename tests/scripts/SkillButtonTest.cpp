// The active-skill button: one continuation per prompt whatever the player
// does and whenever, its pulse and hit circle, and that it runs while play
// is paused.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "FrameworkFixture.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "kilnplugins/wheelProgress.hpp"
#include "scripts/actions/core/drawnPorts.hpp"
#include "scripts/ui/skillui.hpp"

namespace {

namespace skillui = velmora::skillui;
using engine::input::TouchPhase;

// At this step the prompt's two seconds are 120 frames, which the frame counts below rely on.
constexpr double kFrame = 1.0 / 60;

// Places buttons under one node of a 2D stage and counts the two continuations they are given.
// Tests mostly judge by the sum of the two counters: exactly 1 after a prompt has ended, 0 before.
class SkillButton : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        stage = velmora::display_ex::newStage2D();
        buttonPos = engine::Node::create();
        stage->addChild(buttonPos);
        buttonPos->setPosition(820, 520);
    }
    // Both callbacks write to the fixture's counters, so a test that builds several buttons has to
    // zero them between cases.
    skillui::Button::Ptr make(int skill = 1) {
        return skillui::Button::createButton(
            agent, buttonPos, [this] { ++succeeded; }, [this] { ++failed; }, skill);
    }
    // The screen point `dx` to the right of the button's centre.
    engine::Vec2 at(const skillui::Button& b, double dx = 0) {
        // The root's first child is the background, which receives the touches. Its local point
        // goes through stage coordinates to the screen because injected touches are given in
        // screen positions.
        auto bg = b.root->children().front();
        return stage->worldToScreen(bg->localToStage({dx, 0}));
    }
    // Taps that take two frames, down then up: the tap lands with the second.
    void tapIn(const skillui::Button& b, double dx = 0) {
        auto p = at(b, dx);
        tapAt(p.x, p.y);
    }
    engine::Stage2D::Ptr stage;
    engine::Node::Ptr buttonPos;
    int succeeded = 0, failed = 0;
};

TEST_F(SkillButton, ATapInTimeFiresTheSkillAndALateOneDoesNothing) {
    struct Case {
        double tapAt;
        int succeeded, failed;
    } cases[] = {{0.5, 1, 0}, {1.9, 1, 0}, {2.1, 0, 1}, {3, 0, 1}};
    for (const Case& c : cases) {
        succeeded = failed = 0;
        auto b = make();
        b->heart();
        // The tap itself takes two frames, so the wait stops two frames early and the release
        // lands at tapAt. For 0.5 s that is 28 frames of waiting, then frames 29 and 30.
        advance(c.tapAt - 2 * kFrame);
        EXPECT_EQ(succeeded + failed, c.tapAt < 2 ? 0 : 1) << c.tapAt;
        tapIn(*b);
        // Runs well past the limit, so a time-out still pending after a successful tap would show
        // up as a failure.
        advance(3);
        EXPECT_EQ(succeeded, c.succeeded) << c.tapAt;
        EXPECT_EQ(failed, c.failed) << c.tapAt;
        EXPECT_FALSE(b->root->visible()) << c.tapAt << ": hidden either way";
        EXPECT_FALSE(b->enabled);
        if (c.succeeded) {
            EXPECT_EQ(b->wheel->getValue(), 0);
        }
    }
}

TEST_F(SkillButton, TwoTapsInOneFrameFireTheSkillOnce) {
    auto b = make();
    int reached = 0;
    // A listener of the test's own on the same event, which shows that the touches really reached
    // the button.
    velmora::ui::gestureEvents(b->root->children().front()).evTapped.add([&](auto&&...) { ++reached; });
    b->heart();
    advance(0.5);
    auto p = at(*b), q = at(*b, 20);
    engine::input::injectTouch(1, TouchPhase::Began, p.x, p.y);
    engine::input::injectTouch(2, TouchPhase::Began, q.x, q.y);
    frames(1);
    engine::input::injectTouch(1, TouchPhase::Ended, p.x, p.y);
    engine::input::injectTouch(2, TouchPhase::Ended, q.x, q.y);
    frames(1);
    EXPECT_GE(reached, 1);
    // However many of them the touch layer lets through.
    velmora::ui::TouchEvent tap;
    auto& tapped = velmora::ui::gestureEvents(b->root->children().front()).evTapped;
    // Fires the event directly, past the touch layer and its hit test, so the button itself has to
    // refuse a second use.
    tapped.fire(nullptr, tap);
    tapped.fire(nullptr, tap);
    advance(3);
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 0);
}

TEST_F(SkillButton, ATapInTheFrameOfTheTimeOutRunsOneContinuation) {
    // The prompt's 2 s run out during the frame that ends at 120 frames.
    for (int upFrame : {119, 120, 121}) {
        succeeded = failed = 0;
        auto b = make();
        b->heart();
        // The press is handled in frame upFrame and the release in the one after, so the three
        // cases put the release in frames 120, 121 and 122. Which continuation wins is left open;
        // only their sum is fixed.
        frames(upFrame - 1);
        auto p = at(*b);
        engine::input::injectTouch(1, TouchPhase::Began, p.x, p.y);
        frames(1);
        engine::input::injectTouch(1, TouchPhase::Ended, p.x, p.y);
        frames(1);
        advance(3);
        EXPECT_EQ(succeeded + failed, 1) << upFrame;
    }
}

// heart() is not called, so the button stays disabled. The event still fires for touches inside
// the circle, which lets the radius be measured while no skill runs.
TEST_F(SkillButton, TheHitCircleHasARadiusOf66AndADisabledButtonIgnoresTaps) {
    auto b = make(2);
    int reached = 0;
    velmora::ui::gestureEvents(b->root->children().front()).evTapped.add([&](auto&&...) { ++reached; });
    struct Case {
        double dx;
        int reached;
    } cases[] = {{0, 1}, {65, 1}, {-65, 1}, {67, 0}, {-67, 0}};
    for (const Case& c : cases) {
        int before = reached;
        tapIn(*b, c.dx);
        EXPECT_EQ(reached - before, c.reached) << c.dx;
    }
    EXPECT_EQ(succeeded, 0) << "built disabled";
}

TEST_F(SkillButton, TheLookIsTheBackgroundTheChargeRingTheIconAndTheMask) {
    auto b = make(3);
    ASSERT_EQ(b->root->children().size(), 4u);
    EXPECT_EQ(b->root->children()[1], b->wheelNode);
    ASSERT_TRUE(b->wheel);
    // The ring's scale equals the radius of the hit circle.
    EXPECT_EQ(b->wheelNode->scaleX(), 66);
    EXPECT_EQ(b->wheel->getValue(), 1);
    for (const auto& n : b->root->children()) EXPECT_TRUE(n->presentation());
    EXPECT_TRUE(b->root->visible());
    EXPECT_FALSE(b->enabled);
    EXPECT_EQ(b->root->scaleX(), 1);
}

TEST_F(SkillButton, ItPulsesByEasedStepsAndCountsWhilePlayIsPaused) {
    // The scene's agents: play runs under the base agent, paused for the prompt.
    auto base = agent->newAgent();
    auto play = base->newAgent();
    // The prompt hangs on the outer agent, above the paused one, and so keeps its own time.
    base->pause();
    velmora::drawnPorts::ButtonPrompt prompt(agent, buttonPos);
    prompt.prompt(
        1, [this] { ++succeeded; }, [this] { ++failed; });
    auto b = prompt.button();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->root->parent(), buttonPos);
    EXPECT_TRUE(b->enabled);
    // Each 0.2 s step eases out (sine over a quarter turn): fast at first, slow at its end.
    auto eased = [](double from, double to, double p) {
        return from + std::sin(p * std::numbers::pi / 2) * (to - from);
    };
    // A step is 12 frames, a full pulse 24. Frame 3 is a quarter into the first shrink, about
    // 0.923; frame 18 is halfway through the growth that follows; frame 99 is 3 frames into the
    // fifth pulse, since 4 times 24 is 96.
    struct Sample {
        int frame;
        double scale;
    } samples[] = {{3, eased(1, 0.8, 0.25)},
                   {6, eased(1, 0.8, 0.5)},
                   {18, eased(0.8, 1, 0.5)},
                   {30, eased(1, 0.8, 0.5)},
                   {99, eased(1, 0.8, 0.25)}};
    int at = 0;
    for (const Sample& s : samples) {
        frames(s.frame - at);
        at = s.frame;
        EXPECT_NEAR(b->root->scaleX(), s.scale, 1e-6) << "frame " << s.frame;
        EXPECT_EQ(b->root->scaleY(), b->root->scaleX());
    }
    // From frame 99 this runs 20 frames, up to frame 119, one short of the limit. The two frames
    // after it cross the limit.
    advance(2 - at * kFrame - kFrame);
    EXPECT_EQ(failed, 0);
    advance(2 * kFrame);
    EXPECT_EQ(failed, 1) << "counted while play stood still";
    EXPECT_TRUE(base->paused());
    double stopped = b->root->scaleX();
    advance(0.5);
    EXPECT_EQ(b->root->scaleX(), stopped) << "the pulse ends with the prompt";
}

}  // namespace
