// The match's cut-ins as the player sees them: a goal, a set-piece banner
// and the end panel, each checked by eye once and kept as a golden.

#include <gtest/gtest.h>

#include "ScreenRenderFixture.hpp"
#include "scripts/actions/core/battleAction.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "support/GoldenImage.hpp"

namespace {

namespace battleAction = velmora::battleAction;

class CutInRender : public testsupport::ScreenRenderFixture {
protected:
    void SetUp() override {
        ScreenRenderFixture::SetUp();
        agent = eng().root()->newAgent();
    }
    ::testing::AssertionResult shot(const char* golden) {
        auto image = renderer->screenshot();
        if (!image) return ::testing::AssertionFailure() << "no screenshot";
        return testsupport::matchesGolden(*image, golden);
    }
    engine::Agent::Ptr agent;
};

TEST_F(CutInRender, AGoalShowsTheScorerAndTheNewScore) {
    battleAction::goal(agent, "leftgoal", {2, 1}, velmora::initCardPrototype::find(5120001));
    advance(17.0 / 12);  // the score has turned, the lamps have gone
    EXPECT_TRUE(shot("cutin_goal"));
}

TEST_F(CutInRender, ACornerKickBanner) {
    battleAction::cutScenes(agent, "cornerkick");
    advance(8.0 / 12);  // mid-sweep of the lights
    EXPECT_TRUE(shot("cutin_cornerkick"));
}

TEST_F(CutInRender, TheEndPanelOfAWin) {
    battleAction::battleEnd(agent, "win", {"皇家马德里", 3, "巴塞罗那", 1});
    advance(15.0 / 12);
    EXPECT_TRUE(shot("cutin_end_win"));
}

}  // namespace
