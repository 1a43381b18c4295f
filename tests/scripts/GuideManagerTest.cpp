/*
 * Checks what the tutorial manager keeps for the screens: symbols and hooks published under a key,
 * and a record of the calls made to it. An entry belongs to the agent it was registered with and
 * disappears when that agent is removed. The record is how the tests see that a screen has spoken
 * to the tutorial, since no guide runs here.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/ui/createShowAward.hpp"

namespace {

namespace gm = velmora::guideManager;

class GuideManagerTest : public testsupport::FrameworkFixture {};

TEST_F(GuideManagerTest, PublishedSymbolsAndHooksStayUntilTheirAgentGoesAndAKeyIsKeptByItsFirstScreen) {
    auto first = eng().root()->newAgent(), second = eng().root()->newAgent();
    auto a = velmora::gameui::newCCB(first, velmora::gameui::Father(), "res://res/ui/Resources/share_button.ccb");
    auto b = velmora::gameui::newCCB(second, velmora::gameui::Father(), "res://res/ui/Resources/obtain.ccb");
    gm::registerSymbols(first, "battle_finish", a.symbols);
    // This second registration is dropped, not queued. Once the first agent goes the key is empty,
    // and the second screen has to register again to own it.
    gm::registerSymbols(second, "battle_finish", b.symbols);
    ASSERT_TRUE(gm::symbols("battle_finish"));
    EXPECT_TRUE(gm::symbols("battle_finish")->count("bt_share_share")) << "the key already registered stays";
    int ran = 0;
    gm::registerHook(first, "openMail", [&] { ++ran; });
    gm::hook("openMail")();
    EXPECT_EQ(ran, 1);
    first->remove();
    EXPECT_FALSE(gm::symbols("battle_finish"));
    EXPECT_FALSE(gm::hook("openMail"));
    gm::registerSymbols(second, "battle_finish", b.symbols);
    EXPECT_TRUE(gm::symbols("battle_finish")->count("bt_lottery_close")) << "free again once its agent went";
}

TEST_F(GuideManagerTest, TriggersAndChecksAreRecordedAndStartNothing) {
    bool started = false;
    EXPECT_FALSE(gm::check(agent, 101, [&] { started = true; }));
    gm::guideTrigger(3, 2);
    advance(1);
    EXPECT_FALSE(started);
    ASSERT_EQ(gm::calls().size(), 2u);
    EXPECT_EQ(gm::calls()[0].op, "check");
    EXPECT_EQ(gm::calls()[0].id, 101);
    EXPECT_EQ(gm::calls()[1].op, "guideTrigger");
    EXPECT_EQ(gm::calls()[1].id, 3);
    EXPECT_EQ(gm::calls()[1].id2, 2);
}

TEST_F(GuideManagerTest, AClosingAwardPopupResumesTheTutorialOnItsAgent) {
    auto popup = velmora::createShowAward::create(agent, nullptr, engine::json::parse(R"({"gold": 5})"));
    popup->initGetAwardInfo();
    // The callback is handed to the popup itself, so it holds a weak pointer; a strong one could
    // keep the popup alive through its own callback.
    std::weak_ptr<velmora::createShowAward::CreateShowAward> weak = popup;
    popup->playAwardAction([weak] {
        if (auto p = weak.lock()) p->AddCloseListener();
    });
    advance(1);
    popup->close();
    ASSERT_FALSE(gm::calls().empty());
    EXPECT_EQ(gm::calls().back().op, "resume");
    EXPECT_EQ(gm::calls().back().agent, popup->rtAgent.get());
}

}  // namespace
