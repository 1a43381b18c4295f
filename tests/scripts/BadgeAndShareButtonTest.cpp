#include <gtest/gtest.h>

#include "engine/Input.hpp"
#include "engine/Sprite.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/ui/createShareSelection.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace counts = velmora::getNewApplyMsg;
namespace shareSel = velmora::createShareSelection;
using engine::input::TouchPhase;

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

TEST_F(PackagedWidgets, TheRedDotShowsTheImageOnTheNodeAndFollowsItsCount) {
    counts::isShowSign(agent, holder, 3, 1);
    auto b = counts::badge(1);
    ASSERT_TRUE(b);
    auto dot = b->node();
    ASSERT_TRUE(dot) << "the default badge is a widget with a node";
    EXPECT_EQ(dot->parent().get(), holder.get());
    auto image = std::dynamic_pointer_cast<engine::ImageRect>(dot->presentation());
    ASSERT_TRUE(image) << "it draws the red-dot picture";
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(b->count(), 3);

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
    tap(screenPoint(holder));
    EXPECT_EQ(calls, 1) << "the caller removed it";
}

}  // namespace
