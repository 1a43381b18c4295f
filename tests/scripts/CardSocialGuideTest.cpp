// The guides' card-draw and mailbox steps run over the real screens: the
// runner's hooks wait for the screen's own widgets and go on at their tap.

#include <gtest/gtest.h>

#include "CardSocialFixture.hpp"
#include "engine/Json.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/ui/mail.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
namespace gm = velmora::guideManager;
namespace guide = velmora::guide;

class CardSocialGuide : public cardsocial::CardSocialTest {
protected:
    // Takes the last entry of running() as the guide just started and gives null when none runs,
    // so a caller asserts the result before using it.
    guide::Runner::Ptr start(const std::string& json) {
        gm::checkWithData(agent, guide::readScript(engine::json::parse(json), "test"));
        auto all = gm::running();
        return all.empty() ? nullptr : all.back();
    }
};

TEST_F(CardSocialGuide, TheDrawStepWaitsForItsMachineAndASecondAskStopsTheGuideCleanly) {
    auto s = std::dynamic_pointer_cast<velmora::uiDealcenter::DealCenterScreen>(
        velmora::uiManager::newUI(agent, Value(), Value("dealcenter")));
    s->show({});
    settleRequests();
    // Both steps ask for the same machine. The tap that ends the first lets the runner reach the
    // second within a few frames, which is too soon for the machine to be asked again.
    auto r = start(R"([["guideDeal", 3], ["guideDeal", 3]])");
    ASSERT_TRUE(r);
    frames(2);
    EXPECT_FALSE(r->ended());
    // The step's 3 is the third machine, index 2 in tiles.
    tap(s->tiles[2]->drawButton()->getNode());
    frames(3);
    EXPECT_TRUE(r->ended()) << "the second ask within the re-arm time stops the guide";
    EXPECT_FALSE(r->stopReason().empty());
    settleRequests(120);
    EXPECT_EQ(server().count("card.lottery"), 1) << "the waited tap drew";
    // The result takes every touch until the player leaves it.
    ASSERT_TRUE(s->presenter && !s->presenter->results().empty());
    advance(5);
    velmora::component::fireTap(s->presenter->results().back()->layout.selectors, "bt_dealcenter_close");
    advance(1);
    // Another machine than the guided one is tapped, so a touch filter still held for the old step
    // would keep the count at 1.
    tap(s->tiles[0]->drawButton()->getNode());
    settleRequests(120);
    EXPECT_EQ(server().count("card.lottery"), 2) << "no restriction left behind";
}

TEST_F(CardSocialGuide, TheMailStepWaitsForTheFirstRowOfTheRealMailbox) {
    velmora::uiManager::showUI(agent, Value(), Value("mail"));
    frames(3);
    advance(0.8);
    settleRequests(60);
    auto s = velmora::uiMail::current();
    // The guide starts only once a row is built, and front() below needs a list that is not empty.
    ASSERT_TRUE(s && !s->builtSinceOpen.empty());
    auto r = start(R"([["guideMailCallback"]])");
    ASSERT_TRUE(r);
    frames(2);
    EXPECT_FALSE(r->ended());
    tap(s->builtSinceOpen.front()->member("bt_framemail_bg")->getNode());
    frames(3);
    EXPECT_TRUE(r->ended());
    // An empty reason tells a guide that finished its steps from one that was stopped, as ended()
    // is true for both.
    EXPECT_TRUE(r->stopReason().empty()) << "ran out of steps";
}

}  // namespace
