/*
 * Checks the timed effects of the trailer module on nodes, widgets and whole lists. The tests
 * start an effect on the fixture's agent, step the clock with until, and compare positions,
 * scales, alpha or callback flags at chosen moments. They also cover how effects end: by running
 * out, by cancel on the returned handle, or by removal of the target, which suppresses the
 * callback. Times passed to until are absolute agent times, so an effect started later in a test
 * is measured from that moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Stage.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace trailer = velmora::gameui::trailer;
using velmora::gameui::WidgetPtr;

// The agent is made after the base SetUp, from the engine's root. Widgets built by the helper sit
// on the same stage as the plain node.
class TrailerTest : public testsupport::EngineFixture {
protected:
    engine::Agent::Ptr agent;
    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    engine::Node::Ptr node = engine::Node::create();
    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
        stage->addChild(node);
    }
    // A plain widget at layout position (x, y) on a 960 × 640 screen.
    WidgetPtr widget(double x, double y) {
        auto r = std::make_shared<velmora::gameui::FatherRecord>();
        r->stage = stage;
        r->width = 960, r->height = 640;
        velmora::layout::Node n;
        n.type = "gameui.Node";
        n.data.x = x, n.data.y = y;
        velmora::gameui::Symbols symbols;
        auto w = velmora::gameui::createNode(r, n, symbols);
        velmora::gameui::Selectors selectors;
        // Until this call the widget has no display node, and the tests that read w->node depend
        // on it.
        w->toNode(selectors, agent);
        return w;
    }
    // Steps the clock to the agent time `t` in frames of `dt`.
    void until(double t, double dt = 0.025) {
        while (agent->time() < t - 1e-9) frames(1, dt);
    }
};

TEST_F(TrailerTest, BreathScalePulsesOnTheAgentsTimeAndCancelKeepsTheScale) {
    // One period is 0.5 s and the scale follows 1.1 + 0.1 × sin(2π × t / 0.5). It therefore swings
    // between 1.0 and 1.2 and does not dip below the natural size.
    auto pulse = trailer::breathScale(agent, node, 0.5, 0.1);
    struct Case {
        double t, scale;
    };
    for (auto c : {Case{0.125, 1.2}, Case{0.25, 1.1}, Case{0.375, 1.0}, Case{0.5, 1.1}}) {
        // Frames of 0.125 s are a quarter period, so the samples land on the peak, the middle and
        // the trough.
        until(c.t, 0.125);
        EXPECT_NEAR(node->scaleX(), c.scale, 1e-9) << c.t;
        EXPECT_NEAR(node->scaleY(), c.scale, 1e-9) << c.t;
    }
    // 0.625 s is the peak of the second period. Cancelling there makes the kept scale, 1.2,
    // different from the resting scale of 1.
    until(0.625, 0.125);
    pulse->cancel();
    frames(3, 0.125);
    EXPECT_NEAR(node->scaleX(), 1.2, 1e-9);
}

TEST_F(TrailerTest, FlashBlinksThreeTimesAndStopsWithItsNode) {
    bool done = false;
    trailer::flash(agent, node, 1.2, [&] { done = true; });
    // The effect already hides the node at the call, before any frame has run.
    EXPECT_NEAR(node->alpha(), 0, 1e-6);
    // Three blinks in 1.2 s take 0.4 s each: alpha is 1 halfway through a blink and back to 0 at
    // its end, where the effect also leaves it.
    until(0.2);
    EXPECT_NEAR(node->alpha(), 1, 1e-6);
    until(0.4);
    EXPECT_NEAR(node->alpha(), 0, 1e-6);
    until(1.25);
    EXPECT_NEAR(node->alpha(), 0, 1e-6);
    EXPECT_TRUE(done);

    auto other = engine::Node::create();
    stage->addChild(other);
    bool otherDone = false;
    trailer::flash(agent, other, 1.2, [&] { otherDone = true; });
    // The second flash began at about 1.25 s, so it is removed about 0.1 s in, while still rising.
    // Waiting until 3 s passes its planned end near 2.45 s.
    until(1.35);
    double seen = other->alpha();
    other->remove();
    until(3);
    EXPECT_EQ(other->alpha(), seen);
    EXPECT_FALSE(otherDone);
}

TEST_F(TrailerTest, TextCounterCountsInWholeNumbers) {
    // Any type with a setText will do as the label; this one keeps the whole history of texts.
    struct Label {
        std::vector<std::string> texts;
        void setText(const std::string& t) { texts.push_back(t); }
    };
    auto label = std::make_shared<Label>();
    trailer::changeTextNumber(agent, label, 1, 0, 10);
    EXPECT_EQ(label->texts.back(), "0");
    until(0.55);
    // After 0.55 s of 1 s the value is about 5.5, shown as 6; plain truncation would give 5.
    EXPECT_EQ(label->texts.back(), "6");
    until(1.05);
    EXPECT_EQ(label->texts.back(), "10");
}

TEST_F(TrailerTest, MoveOutEndsBackAtTheStartBeforeTheCallback) {
    auto w = widget(100, 50);
    std::pair<double, double> atCallback;
    int calls = 0;
    // The position is read inside the callback, since a check made afterwards could not tell
    // whether the widget was put back before or after it.
    trailer::uiNodeMoveOutDistance(agent, w, 0.5, 40, -20, [&] {
        atCallback = w->getPosition();
        ++calls;
    });
    until(0.25);
    // Halfway through, the widget has gone half the distance: 100 + 40 / 2 = 120 and 50 − 20 / 2 =
    // 40.
    EXPECT_NEAR(w->x, 120, 1e-9);
    EXPECT_NEAR(w->y, 40, 1e-9);
    until(0.6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(atCallback, std::make_pair(100.0, 50.0));
    EXPECT_EQ(w->getPosition(), std::make_pair(100.0, 50.0));
}

TEST_F(TrailerTest, EffectsOnARemovedWidgetStopWithoutCallback) {
    auto w = widget(0, 0);
    int calls = 0;
    trailer::uiNodeMoveTo(agent, w, 1, 300, 0, [&] { ++calls; });
    bool dropped = false;
    auto d = widget(10, 10);
    trailer::drop(agent, d, 0.5, [&] { dropped = true; });
    until(0.3);
    // Taken mid-move, so that any later write by the effect would show as a difference.
    double x = w->x;
    w->remove();
    w->remove();  // twice is harmless
    d->remove();
    until(2);
    EXPECT_EQ(w->x, x);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(dropped);
}

TEST_F(TrailerTest, DropFallsPastItsPlaceAndSettles) {
    auto w = widget(10, 100);
    bool dropped = false;
    trailer::drop(agent, w, 0.5, [&] { dropped = true; });
    // The fall starts 500 above the widget's place, 100 − 500 = −400, already at the call. At 0.5
    // s it is 20 too low and then comes back up.
    EXPECT_NEAR(w->y, -400, 1e-9);
    until(0.5);
    EXPECT_NEAR(w->y, 120, 1e-9);
    until(0.65);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(w->getPosition(), std::make_pair(10.0, 100.0));
}

TEST_F(TrailerTest, TurnOverClosesTheFrontThenOpensTheBack) {
    auto back = engine::Node::create();
    stage->addChild(back);
    // The back has to start closed, since it is on the stage during the first half as well.
    back->setScale(0, 1);
    bool done = false;
    trailer::turnOverX(agent, node, back, 0.4, [&] { done = true; });
    until(0.1);
    // Each side gets half of the 0.4 s. The front narrows as cos(π/2 × t / 0.2), which at 0.1 s is
    // cos(π/4), about 0.707, and at 0.2 s is 0.
    EXPECT_NEAR(node->scaleX(), std::cos(std::numbers::pi / 4), 1e-6);
    until(0.2);
    EXPECT_NEAR(node->scaleX(), 0, 1e-9);
    until(0.45);
    EXPECT_NEAR(back->scaleX(), 1, 1e-9);
    EXPECT_TRUE(done);
}

TEST_F(TrailerTest, ShakeStartsOneIntervalLaterAndEndsOnItsRotation) {
    auto w = widget(0, 0);
    w->node->setRotation(0.5);
    auto shake = trailer::shakeInterval(agent, w, 2, 0.05, 3, 10);
    // Stops one 0.01 s frame short of the 2 s interval, when nothing may have moved yet.
    until(1.99, 0.01);
    EXPECT_EQ(w->node->rotation(), 0.5);
    std::vector<double> seen;
    while (agent->time() < 2.35 - 1e-9) {
        frames(1, 0.01);
        seen.push_back(w->node->rotation());
    }
    int peaks = 0;
    // Counts the frames at the full swing, 0.5 + 10 = 10.5; three of them means one sample for
    // each of the three shakes.
    for (double r : seen) peaks += std::abs(r - 10.5) < 1e-6;
    EXPECT_EQ(peaks, 3);
    EXPECT_NEAR(seen.back(), 0.5, 1e-9);
    shake->cancel();
    // Runs past 4 s, when a second interval of 2 s would have elapsed, to show that cancel stops
    // the repetition too.
    until(4.5, 0.01);
    EXPECT_NEAR(w->node->rotation(), 0.5, 1e-9);
}

TEST_F(TrailerTest, ListFlyInAnimatesTheFirstCountAndShowsTheRestAtTheEnd) {
    std::vector<std::string> cues;
    trailer::setSoundCue([&](const std::string& c) { cues.push_back(c); });
    std::vector<WidgetPtr> list;
    for (int i = 0; i < 5; ++i) list.push_back(widget(100, 60.0 * i));
    bool done = false;
    trailer::listViewMoveIn(agent, list, 0.4, 0.1, 3, [&] { done = true; });
    EXPECT_EQ(cues, std::vector<std::string>{"menu_bar_fly"});
    EXPECT_TRUE(list[0]->visible);
    // The first item starts at once, 640 to the left of its place: 100 − 640 = −540.
    EXPECT_EQ(list[0]->x, 100 - 640);
    EXPECT_FALSE(list[1]->visible);
    // Items start 0.1 s apart, the second at 0.1 s and the third at 0.2 s, so these two stops fall
    // between starts.
    until(0.15);
    EXPECT_TRUE(list[1]->visible);
    EXPECT_FALSE(list[2]->visible);
    EXPECT_FALSE(list[3]->visible);
    until(0.25);
    EXPECT_TRUE(list[2]->visible);
    EXPECT_FALSE(list[3]->visible || list[4]->visible || done);
    // The callback comes at 3 × 0.1 = 0.3 s, while the third item, started at 0.2 s, still flies
    // until 0.6 s. It does not mean that the list has settled.
    until(0.3);
    EXPECT_TRUE(done);
    EXPECT_TRUE(list[3]->visible && list[4]->visible);
    EXPECT_EQ(list[3]->x, 100);  // no animation for those after count
    until(0.8);
    for (const auto& w : list) EXPECT_EQ(w->getPosition().first, 100);

    bool out = false;
    trailer::listViewMoveOut(agent, list, 0.2, 0.05, 2, [&] { out = true; });
    until(1.2);
    EXPECT_TRUE(out);
    for (const auto& w : list) {
        EXPECT_FALSE(w->visible);
        EXPECT_EQ(w->getPosition().first, 100);  // back at its place for the next fly-in
        EXPECT_NEAR(w->node->alpha(), 1, 1e-6);
    }
}

TEST_F(TrailerTest, ItemsInTurnCallBackAThirdOrOneDurationAfterTheLastStart) {
    std::vector<WidgetPtr> list{widget(0, 0), widget(0, 50), widget(0, 100)};
    double inAt = -1, outAt = -1;
    // The items start 0.1 s apart, so the last starts at 0.2 s and the callback follows at 0.3 s,
    // before that item has finished its own 0.3 s.
    trailer::moveItemsFromDistance(agent, list, 0.3, 30, 0, [&] { inAt = agent->time(); });
    EXPECT_EQ(list[0]->x, 30);
    until(1);
    EXPECT_NEAR(inAt, 0.3, 1e-6);
    for (const auto& w : list) EXPECT_EQ(w->x, 0);
    double t0 = agent->time();
    trailer::moveItemsToDistance(agent, list, 0.3, 30, 0, [&] { outAt = agent->time(); });
    until(2.5);
    EXPECT_NEAR(outAt - t0, 0.6, 1e-6);
    // The distance is subtracted from the place: 0 − 30 = −30, the opposite side from where the
    // fly-in began.
    EXPECT_EQ(list[2]->x, -30);
}

TEST_F(TrailerTest, ChangingTextSwapsWhileFadedOutAndCancelRestoresAlpha) {
    std::string shown;
    auto swap = trailer::uiNodeChangeText(
        agent, node, [&](const std::string& t) { shown = t; }, "A", "B", 1);
    struct Case {
        double t;
        const char* text;
    };
    // The times are the middles of successive 1 s phases. The second text comes first, and the two
    // then alternate.
    for (auto c : {Case{0.5, "B"}, Case{1.5, "A"}, Case{2.5, "B"}}) {
        until(c.t, 0.25);
        EXPECT_EQ(shown, c.text) << c.t;
        EXPECT_NEAR(node->alpha(), 1.5, 1e-6) << c.t;  // 0.7 − 0.8 × cos(π): fully shown mid-phase
    }
    swap->cancel();
    EXPECT_NEAR(node->alpha(), 1, 1e-6);
}

TEST_F(TrailerTest, FlashScreenWhitensUntilTheDurationEnds) {
    // Compared with a count taken beforehand, so the test does not depend on how many stages exist
    // already.
    std::size_t before = velmora::display_ex::stageCount();
    bool done = false;
    trailer::flashScreen(agent, 0.5, [&] { done = true; });
    EXPECT_EQ(velmora::display_ex::stageCount(), before + 1);
    until(0.55);
    EXPECT_TRUE(done);
    EXPECT_EQ(velmora::display_ex::stageCount(), before);

    bool waited = false;
    // Without a duration the callback is due by the next frame.
    trailer::wait(agent, std::nullopt, [&] { waited = true; });
    frames(1);
    EXPECT_TRUE(waited);
}

}  // namespace
