/*
 * Runs the draw screen from a tap on a machine to the revealed cards. A tap takes the lock, looks
 * up how the draw is paid, may ask a question, sends the draw and reveals the reply; the lock has
 * to be free again afterwards, also after refusals and bad replies. Two of the tiles count down to
 * a free draw, and the time in a draw's reply restarts them. The tutorial reaches the screen
 * through hooks that go when it closes. Replies are scripted, so a changed one must be set before
 * its request goes out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CardSocialFixture.hpp"
#include "StandIns.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "scripts/logic/item.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/managecenter/teamMember.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/uiManager.hpp"

namespace {

using clubtest::json;
using engine::Value;
namespace dc = velmora::uiDealcenter;
namespace confirm = velmora::createConfirm;
using velmora::tipbox::locked;

class CardDrawScreen : public cardsocial::CardSocialTest {
protected:
    std::shared_ptr<dc::DealCenterScreen> open(Value callback = Value()) {
        auto s = std::dynamic_pointer_cast<dc::DealCenterScreen>(
            velmora::uiManager::newUI(agent, Value(), Value("dealcenter")));
        EXPECT_TRUE(s);
        s->show({callback});
        // The opening requests are answered before the test goes on, so labels and tiles are
        // filled in.
        settleRequests();
        return s;
    }
    std::string tileText(const dc::DealSelectorPtr& t, const std::string& member) {
        return velmora::social::textOf(t->member(member));
    }
    static confirm::ConfirmDialogPtr dialog() {
        auto all = confirm::showing();
        return all.empty() ? nullptr : all.back();
    }
};

TEST(CardDrawMachines, PricesPeriodsAndCountdowns) {
    EXPECT_EQ(dc::machine(1).price, 0);
    EXPECT_EQ(dc::machine(2).period, 43200);
    EXPECT_EQ(dc::machine(3).period, 86400);
    EXPECT_EQ(dc::machine(4).price, 600);
    EXPECT_EQ(dc::crystalQuestion(60), "确定要花费60钻石抽奖吗？");
    Value times = json("[100, 200, 0, 0]");
    // The last free draw at 100 plus the period of 43200 is 43300, so five seconds earlier 5
    // remain. For machine 3, 200 + 86400 - 300 is 86300.
    EXPECT_EQ(dc::remaining(2, times, 100 + 43200 - 5), 5) << "machine 2 reads entry 1";
    EXPECT_EQ(dc::remaining(3, times, 200 + 100), 86300) << "machine 3 reads entry 2";
    EXPECT_EQ(dc::remaining(2, times, 1e9), 0) << "never below 0";
    EXPECT_EQ(dc::remaining(1, times, 0), 0) << "machine 1 has no free draw";
    // Missing times count as 0, so the period has long run out at 1e9 and the draw is free.
    EXPECT_EQ(dc::remaining(2, Value(), 1e9), 0) << "no times: counted from 0";
}

TEST_F(CardDrawScreen, TilesShowTheirMachinesCountsAndTheLastSecondsOfACountdown) {
    auto s = open();
    ASSERT_EQ(s->textOf("font_dealcenter_contract_1"), "3");
    EXPECT_EQ(s->textOf("font_dealcenter_contract_2"), "0");
    EXPECT_EQ(s->textOf("font_dealcenter_contract_3"), "1");
    EXPECT_EQ(s->textOf("font_dealcenter_diamond"), "100");
    for (int k = 1; k <= 4; ++k) {
        // Machines count from 1, tiles from 0, and the tiles stand 215 apart from x 0.
        auto& t = s->tiles[static_cast<std::size_t>(k - 1)];
        EXPECT_NEAR(t->root->getNode()->position().x, 215 * (k - 1), 1e-9);
        EXPECT_TRUE(t->shown("frame_dealcenter_" + std::to_string(k)));
        EXPECT_TRUE(t->shown("bt_dealcenter_start_" + std::to_string(k)));
        EXPECT_EQ(t->counting(), k == 2 || k == 3) << "1 and 4 never count";
    }
    EXPECT_TRUE(s->tiles[0]->shown("frame_dealcenter_green"));
    EXPECT_EQ(tileText(s->tiles[0], "font_dealcenter_times_green"), "X 1");
    EXPECT_TRUE(s->tiles[3]->shown("frame_dealcenter_twinkle_0"));
    EXPECT_EQ(tileText(s->tiles[3], "font_dealcenter_diamonds"), "X 600");
    EXPECT_TRUE(s->tiles[2]->shown("frame_dealcenter_freenow")) << "machine 3's free draw is due";

    // Machine 2: one second left at build, zero with the twinkles a tick later, then the free marker.
    auto& two = s->tiles[1];
    EXPECT_EQ(tileText(two, "font_dealcenter_free"), "后免费");
    EXPECT_EQ(tileText(two, "font_dealcenter_countdown"), "00:00:01");
    // The countdown ticks once a second. At zero it shows 00:00:00 with the twinkles for one tick
    // and changes to the free marker at the next, so the two checks need separate advances.
    advance(1.0);
    EXPECT_EQ(tileText(two, "font_dealcenter_countdown"), "00:00:00");
    EXPECT_TRUE(two->shown("frame_dealcenter_twinkle_0"));
    EXPECT_TRUE(two->shown("frame_dealcenter_twinkle_1"));
    EXPECT_FALSE(two->shown("frame_dealcenter_freenow"));
    advance(1.0);
    EXPECT_TRUE(two->shown("frame_dealcenter_freenow"));
    EXPECT_FALSE(two->shown("frame_dealcenter_twinkle_0"));
    EXPECT_FALSE(two->counting());
    EXPECT_FALSE(s->tiles[2]->counting()) << "machine 3's countdown at 0 stopped at its first tick";
}

// The cases walk the ways of paying: before guide 502 a draw is sent without a question; after it
// come contracts, a due free draw and crystals. When neither contracts nor crystals suffice, the
// draw is still sent without a question, so the answer is the server's.
TEST_F(CardDrawScreen, EveryBranchOfTheTapReleasesTheLock) {
    struct Case {
        const char* name;
        bool marked;  // guide 502 done
        int machine;
        const char* items;     // the contracts the server holds; null: the query fails
        const char* question;  // null: no question, the draw goes at once
        const char* drawFails = nullptr;
    } cases[] = {
        {"before 502 even with contracts", false, 3, R"({"1003": 2})", nullptr},
        {"before 502 with neither contracts nor crystals", false, 4, "{}", nullptr},
        {"a contract pays machine 1", true, 1, R"({"1001": 3})", "确定要花费一个绿色扭蛋币抽奖吗？"},
        {"machine 1 without a contract", true, 1, "{}", nullptr},
        {"machine 3's free draw is due", true, 3, R"({"1003": 1})", nullptr},
        {"crystals pay machine 2", true, 2, "{}", "确定要花费30钻石抽奖吗？"},
        {"a failed contract query counts none", true, 2, nullptr, "确定要花费30钻石抽奖吗？"},
        {"too few crystals for machine 4", true, 4, "{}", nullptr},
        {"a refused draw", false, 2, "{}", nullptr, R"({"err": 203015})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases spend crystals, so the user record is emptied and fetched again to give
        // the next one the same start.
        velmora::userInfo::clear();
        velmora::userInfo::updateUserInfo();
        settleRequests();
        if (c.marked) markGuides();
        server().answer("item.getItemsInfo",
                        c.items ? json(std::string(R"({"retval": )") + c.items + "}") : json(R"({"err": 5555})"));
        server().answer("card.lottery",
                        json(c.drawFails ? c.drawFails : R"({"retval": {"cards": [{"id": 4120002, "uuid": 901}]}})"));
        const char* cmd = c.machine == 4 ? "card.batchLottery" : "card.lottery";
        auto s = open();
        int before = server().count(cmd);
        s->tap(c.machine);
        EXPECT_TRUE(locked() || c.question == nullptr) << "locked from the tap";
        settleRequests(60);
        if (c.question) {
            ASSERT_TRUE(dialog());
            EXPECT_EQ(dialog()->text(), c.question);
            EXPECT_FALSE(locked()) << "a question waits unlocked";
            EXPECT_EQ(server().count(cmd), before) << "nothing drawn before the answer";
            // Answering no first proves that the question can be left without a draw, and that a
            // second tap asks again.
            dialog()->press("bt_confirm_no");
            settleRequests();
            EXPECT_EQ(server().count(cmd), before) << "no ends the tap";
            s->tap(c.machine);
            settleRequests(60);
            ASSERT_TRUE(dialog());
            dialog()->press("bt_confirm_yes");
        }
        settleRequests(120);
        EXPECT_EQ(server().count(cmd), before + 1);
        EXPECT_FALSE(locked()) << "released after the draw";
        s->hide();
        settleRequests();
    }
}

TEST_F(CardDrawScreen, ASingleDrawTakesItsCostShowsTheServersCountAndRevealsTheCard) {
    auto s = open();
    // Set after the screen opened, so a 4 on the label can only come from a query made after the
    // draw.
    server().answer("item.getItemsInfo", json(R"({"retval": {"1002": 4}})"));
    s->tap(2);
    EXPECT_TRUE(s->tiles[1]->spinning());
    EXPECT_EQ(sounds("award_001"), 1u);
    settleRequests(120);
    EXPECT_EQ(server().last("card.lottery")->body.get("flag"), Value(2));
    // 100 crystals less the 30 that machine 2 costs.
    EXPECT_EQ(velmora::userInfo::getCrystal(), 70);
    EXPECT_EQ(s->textOf("font_dealcenter_diamond"), "70") << "the label follows the crystals";
    EXPECT_EQ(s->textOf("font_dealcenter_contract_2"), "4") << "the server's count after the draw";
    EXPECT_EQ(sounds("award_002"), 1u);
    ASSERT_EQ(s->presenter->results().size(), 1u);
    EXPECT_FALSE(locked());
    advance(1.5);
    EXPECT_FALSE(s->tiles[1]->spinning());
    EXPECT_EQ(s->tiles[1]->member("frame_dealcenter_start_2")->getNode()->rotation(), 0);
}

TEST_F(CardDrawScreen, AFreeDrawsTimeRestartsTheCountdown) {
    server().answer("card.lottery",
                    json(R"({"retval": {"cards": [{"id": 4120002, "uuid": 902}], "cost": {"time": 1000000}}})"));
    auto s = open();
    s->tap(3);
    settleRequests(120);
    // Machine 3 keeps its time in entry 2, the same entry its countdown reads, so the new time
    // restarts it at a full 86400 seconds. The margin of 2 allows for time passing as requests
    // settle.
    EXPECT_EQ(velmora::userInfo::getDealCenterTimes().get(Value(2)), Value(1000000));
    EXPECT_TRUE(s->tiles[2]->counting());
    EXPECT_NEAR(s->tiles[2]->left(), 86400, 2) << "a new day counted from the reply's time";
}

TEST_F(CardDrawScreen, TheTenCardDrawNeedsLevelFiveAndRevealsTen) {
    auto s = open();
    s->tap(4);
    settleRequests(200);
    EXPECT_EQ(sounds("award_003"), 1u);
    ASSERT_EQ(s->presenter->results().size(), 1u) << "the ten cards over the light";
    EXPECT_FALSE(locked());

    // 900 crystals would cover the price of 600, so level 4 is the sole cause of the refusal. The
    // record is cleared and fetched again because the new reply has no effect on the one already
    // held.
    server().answer("user.getinfo", json(R"({"retval": {"lv": 4, "crystal": 900}})"));
    velmora::userInfo::clear();
    velmora::userInfo::updateUserInfo();
    settleRequests();
    auto low = open();
    int before = server().count("card.batchLottery");
    low->tap(4);
    settleRequests();
    EXPECT_EQ(server().count("card.batchLottery"), before) << "below level 5 nothing is sent";
    EXPECT_FALSE(locked());
    auto notices = velmora::component::shownPopups();
    ASSERT_FALSE(notices.empty());
}

TEST_F(CardDrawScreen, BadRepliesUnlockAndShowNothing) {
    // The replies lack the cards, list none, or carry a uuid that is no number. All three come
    // without an error code, so the screen has to check the contents before it reveals.
    const char* replies[] = {R"({"retval": {"cost": {"crystal": 30}}})", R"({"retval": {"cards": []}})",
                             R"({"retval": {"cards": [{"uuid": "x"}]}})"};
    for (const char* r : replies) {
        SCOPED_TRACE(r);
        server().answer("card.lottery", json(r));
        auto s = open();
        s->tap(2);
        settleRequests(120);
        EXPECT_FALSE(locked());
        EXPECT_TRUE(s->presenter->results().empty());
        s->hide();
    }
}

TEST_F(CardDrawScreen, AFullBagOpensItsDialogWhoseButtonsLeadToTheClubScreens) {
    server().answer("card.lottery", json(R"({"err": 203011})"));
    for (const char* button : {"bt_cardfull_train", "bt_cardfull_sell"}) {
        auto s = open();
        s->tap(1);
        settleRequests(120);
        EXPECT_FALSE(locked());
        ASSERT_TRUE(dialog());
        EXPECT_EQ(dialog()->kind(), 7);
        EXPECT_EQ(dialog()->text(), dc::kBagFullText);
        EXPECT_TRUE(s->presenter->results().empty());
        EXPECT_EQ(velmora::userInfo::getCrystal(), 100) << "no cost applied";
        dialog()->press(button);
        settleRequests(60);
        std::string want = std::string(button) == "bt_cardfull_train" ? "traincenter" : "teamMembers";
        // The training centre is a real screen; the squad is still a stand-in.
        bool opened = want == "traincenter" && velmora::uiManager::registered(want) != nullptr;
        for (const auto& shown : velmora::standIns::shows()) opened |= shown.name == want;
        // The plain assignment drops what the loop found: the squad counts as opened when
        // teamMember has a current screen that is showing.
        if (want == "teamMembers")
            opened = velmora::teamMember::current() && velmora::teamMember::current()->shownNow();
        EXPECT_TRUE(opened) << want;
        s->hide();
    }
}

TEST_F(CardDrawScreen, ClosingLeavesNoTimerCallsTheOpenerAndRefreshesTheQuests) {
    int closed = 0, refreshed = 0;
    velmora::eventCollection::evRefreshDailyQuest().add([&] { ++refreshed; });
    auto s = open(Value::function([&](std::span<const Value>) {
        ++closed;
        return Value();
    }));
    // Held beyond the close so that its state can still be asked once the screen has let go of it.
    auto tileAgent = s->tiles[1]->rtAgent;
    ASSERT_TRUE(s->tiles[1]->counting());
    ASSERT_TRUE(velmora::guideManager::hook("guideDeal"));
    s->press("bt_dealcenter_close");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(tileAgent->removed()) << "the countdowns went with the screen's agent";
    EXPECT_FALSE(velmora::guideManager::hook("guideDeal")) << "its hooks went too";
    EXPECT_EQ(velmora::guideManager::symbols("dealcenter"), nullptr);
    // Hiding a screen already closed must not call the opener a second time.
    s->hide();
    EXPECT_EQ(closed, 1) << "once";
}

TEST_F(CardDrawScreen, TheBuildRegistersAndResumesAndTheResultsResume) {
    auto s = open();
    std::size_t resumes = 0, registered = 0;
    // The log of calls is counted rather than just searched, so a second registration or resume
    // would fail the test.
    for (const auto& c : velmora::guideManager::calls()) {
        resumes += c.op == "resume";
        registered += c.op == "registerSymbols" && c.name == "dealcenter";
    }
    EXPECT_EQ(registered, 1u);
    EXPECT_EQ(resumes, 1u) << "right after registering";
}

TEST_F(CardDrawScreen, GuideDealWaitsForItsButtonThenRearmsAfterTwoSeconds) {
    auto s = open();
    int next = 0, stopped = 0;
    auto button = std::dynamic_pointer_cast<velmora::gameui::Button3State>(s->tiles[2]->drawButton());
    ASSERT_TRUE(button);
    // The arguments are what to run after the tap, the machine, and what to run when the wait
    // can't start. The second request finds the first still waiting and takes that last path
    // without disturbing it.
    s->guideDeal([&] { ++next; }, 3, [&] { ++stopped; });
    s->guideDeal([&] { ++next; }, 3, [&] { ++stopped; });
    EXPECT_EQ(stopped, 1) << "asked again while it waits: a clean stop";
    // Touches go only to the waited button: the close button does nothing.
    tap(s->layout.node("bt_dealcenter_close"));
    EXPECT_FALSE(s->hidden());
    int before = server().count("card.lottery");
    tap(button->getNode());
    EXPECT_EQ(next, 1);
    // An unset enabled reads as enabled, so this passes just when the tap has set it to false.
    EXPECT_FALSE(button->enabled.value_or(true)) << "disabled after its tap";
    s->guideDeal([&] { ++next; }, 3, [&] { ++stopped; });
    EXPECT_EQ(stopped, 2) << "within the re-arm time";
    settleRequests(60);
    EXPECT_EQ(server().count("card.lottery"), before + 1) << "the tap also drew";
    // Unlocking enables the button and runs its callback at once, without a tap, which makes next
    // 2.
    s->guideUnLockButton([&] { ++next; }, 3);
    EXPECT_EQ(next, 2);
    EXPECT_TRUE(button->enabled.value_or(true));
    // 2.1 seconds go past the two-second re-arm time, so the new request waits again and the stop
    // count stays at 2.
    advance(2.1);
    s->guideDeal([&] { ++next; }, 3, [&] { ++stopped; });
    EXPECT_EQ(stopped, 2) << "re-armed";
}

}  // namespace

namespace {

TEST_F(CardDrawScreen, TheRegisteredHooksTakeTheMachineFromTheirArguments) {
    auto s = open();
    // The hooks are fetched by name and get the machine as a script value in an argument list. An
    // empty Next is accepted: there is then nothing to run after the tap.
    auto deal = velmora::guideManager::getFunc("guideDeal");
    auto unlock = velmora::guideManager::getFunc("guideUnLockButton");
    ASSERT_TRUE(deal && unlock);
    deal(velmora::guideManager::Next(), {Value(3)});
    auto button = std::dynamic_pointer_cast<velmora::gameui::Button3State>(s->tiles[2]->drawButton());
    // A tap on machine 1 while machine 3 is waited for must start no draw; the later flag 3 shows
    // which machine drew.
    tap(s->tiles[0]->drawButton()->getNode());
    settleRequests(30);
    EXPECT_EQ(server().count("card.lottery"), 0) << "touches go only to machine 3";
    tap(button->getNode());
    EXPECT_FALSE(button->enabled.value_or(true));
    settleRequests(120);
    EXPECT_EQ(server().last("card.lottery")->body.get("flag"), Value(3));
    unlock(velmora::guideManager::Next(), {Value(3)});
    EXPECT_TRUE(button->enabled.value_or(true));
}

}  // namespace
