/*
 * Checks two small widgets built from packaged layouts and sheets: the red-dot badge and the share
 * button. A badge is made, replaced or dropped by `isShowSign` and found again through `badge` by
 * its number, so the tests drive it with counts and look at its node, sprite and frames. The share
 * button is tested with injected touches, up to the point where its root is removed.
 */
#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/Input.hpp"
#include "engine/Sprite.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/ui/createShareSelection.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace counts = velmora::getNewApplyMsg;
namespace shareSel = velmora::createShareSelection;
using engine::input::TouchPhase;

// Puts a holder node at (200, 150) on a new stage as the parent of the widget under test.
class PackagedWidgets : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
        stage = velmora::display_ex::newStage2D();
        holder = engine::Node::create();
        holder->setPosition(200, 150);
        stage->addChild(holder);
    }
    // Converts a point in the node's own coordinates to the screen, so the node must still be on a
    // stage.
    engine::Vec2 screenPoint(const engine::Node::Ptr& n, engine::Vec2 local = {0, 0}) {
        return n->stage()->worldToScreen(n->localToStage(local));
    }
    void tap(engine::Vec2 p) {
        engine::input::injectTouch(1, TouchPhase::Began, p.x, p.y);
        frames(1);
        engine::input::injectTouch(1, TouchPhase::Ended, p.x, p.y);
        frames(1);
    }
    engine::Agent::Ptr agent;
    engine::Stage2D::Ptr stage;
    engine::Node::Ptr holder;
};

TEST_F(PackagedWidgets, TheRedDotShowsTheSpriteOnTheNodeAndFollowsItsCount) {
    counts::isShowSign(agent, holder, 3, 1);
    auto b = counts::badge(1);
    ASSERT_TRUE(b);
    auto dot = b->node();
    ASSERT_TRUE(dot) << "the default badge has a node";
    EXPECT_EQ(dot->parent().get(), holder.get());
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(dot->presentation());
    ASSERT_TRUE(sprite) << "it plays the red-dot sheet";
    EXPECT_EQ(sprite->currentName(), counts::kRedPointAction);
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(b->count(), 3);

    // The two zeros differ: `setCount(0)` hides the badge but keeps it for a later count, while
    // `isShowSign` with 0 removes it and its node from the holder.
    b->setCount(0);
    EXPECT_FALSE(b->visible()) << "nothing to see at 0";
    EXPECT_FALSE(dot->visible());
    b->setCount(2);
    EXPECT_TRUE(b->visible());

    counts::isShowSign(agent, holder, 0, 1);
    EXPECT_FALSE(counts::badge(1));
    EXPECT_TRUE(b->removed());
    EXPECT_TRUE(holder->children().empty());
}

TEST_F(PackagedWidgets, TheRedDotPulsesThroughThePackagedSheetAtSixteenFramesASecond) {
    counts::isShowSign(agent, holder, 1, 1);
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(counts::badge(1)->node()->presentation());
    ASSERT_TRUE(sprite);
    auto ani = velmora::aniCacher::getAni(counts::kRedPointSheet, 16);
    // Comparing the sprite sets themselves shows that the badge uses the cached animation for this
    // frame rate and has not loaded its own.
    EXPECT_EQ(sprite->spriteSet(), ani->spriteSet()) << "taken from the cache at 16 frames a second";
    const auto* set = sprite->spriteSet()->set(sprite->currentSet());
    ASSERT_TRUE(set);
    ASSERT_GE(set->frames.size(), 2u) << "a pulse needs frames";

    // Steps of 0.045 s: 0.72 of a frame at 16 frames a second (1.08 at 24),
    // never landing on a frame's end.
    std::vector<int> seen{sprite->currentFrame()};
    for (int i = 0; i < 12; ++i) {
        frames(1, 0.045);
        seen.push_back(sprite->currentFrame());
    }
    const std::size_t n = set->frames.size();
    for (std::size_t step = 0; step < seen.size(); ++step) {
        // Whole-number form of 0.72 frames a step, wrapped at the end of the sheet: step 2 is
        // 1.44, frame 1, and step 3 is 2.16, frame 2. Integers avoid rounding trouble at the
        // boundaries.
        std::size_t shown = (step * 72 / 100) % n;  // whole 1/16 s periods gone by
        EXPECT_EQ(seen[step], set->frames[shown]) << "after " << step << " steps";
    }

    agent->remove();
    EXPECT_TRUE(counts::badge(1) == nullptr) << "it goes with its agent";
}

TEST_F(PackagedWidgets, AnUnreadableSheetLeavesABadgeWithoutAPicture) {
    // Points the resources at a directory without the sheet. The badge must still exist, count and
    // be visible, only with no picture, and the log names the sheet.
    engine::files::setResRoot(dataDir());  // no packaged sheet there
    counts::isShowSign(agent, holder, 2, 1);
    auto b = counts::badge(1);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(b->count(), 2);
    EXPECT_FALSE(b->node()->presentation());
    EXPECT_TRUE(logContains("red dot: res://res/ui/Resources/userinterface/red_point.plist cannot be shown"));

    engine::files::setResRoot(testsupport::sourceDir() / "res");
    // With the resources back, the same call replaces the pictureless badge, so the holder still
    // has one child.
    counts::isShowSign(agent, holder, 2, 1);
    EXPECT_TRUE(counts::badge(1)->node()->presentation()) << "the failure was not kept";
    EXPECT_EQ(holder->children().size(), 1u);
}

TEST_F(PackagedWidgets, ATapOnTheShareButtonCallsTheCallbackUntilItsRootIsRemoved) {
    int calls = 0;
    auto sel = shareSel::create(agent, holder, [&] { ++calls; });
    ASSERT_TRUE(sel->rootNode);
    EXPECT_EQ(sel->rootNode->parent().get(), holder.get());
    ASSERT_EQ(sel->rootNode->children().size(), 1u) << "the layout holds the one button";
    auto button = sel->rootNode->children()[0];

    tap(screenPoint(button, {200, 200}));
    EXPECT_EQ(calls, 0) << "a tap beside the button";
    tap(screenPoint(button));
    EXPECT_EQ(calls, 1);

    sel->rootNode->remove();
    // The button has left the stage and can no longer convert its own position, so the tap goes to
    // the holder it hung under.
    tap(screenPoint(holder));
    EXPECT_EQ(calls, 1) << "the caller removed it";
}

}  // namespace
