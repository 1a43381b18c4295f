// The activity centre: its tabs, the notices' accordion, the level gifts, the
// free energy page with its countdown and the gold exchange.

#include <gtest/gtest.h>

#include "DailyFixture.hpp"
#include "SDKLoginHelper.hpp"
#include "engine/Json.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/activitycenter/activity.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace {

using engine::Value;
namespace activity = velmora::activity;
namespace userInfo = velmora::userInfo;
namespace guide = velmora::guideManager;
using Screen = activity::ActivityScreen;

// Adds what these tests share: opening the centre and letting its replies arrive, reading where a
// notice row stands, and reaching the account record to set up a case.
class ActivityCentreTest : public dailytest::DailyTest {
protected:
    // The first argument is the number of the tab to open on; with no argument the centre opens on
    // tab 1. The replies are settled before returning, so callers can check the pages straight
    // away.
    std::shared_ptr<Screen> openCentre(engine::Values args = {}) {
        auto s = open<Screen>("activity", std::move(args));
        settleReplies();
        return s;
    }
    static double nodeY(const velmora::component::LayoutRow& row) { return row.rootNode->getNode()->position().y; }
    // The returned value shares its table with the live account record, so a test that sets a
    // field through it changes what the screens read next.
    static Value account() { return userInfo::record(); }
};

TEST_F(ActivityCentreTest, TabsSelectOnePanelAndTheGiftButtonsTabShowsTheLevelRows) {
    auto s = openCentre();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->currentTab, 1) << "no tab given";
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(s->panelShown(t), t == 1) << t;
    EXPECT_TRUE(s->tabs[1]->shown("bg_activity_type_s"));
    EXPECT_TRUE(s->tabs[3]->shown("frame_activityselection_3")) << "each tab shows its own caption";

    // Tapping the selected tab keeps it; another tab switches the panel and its mark.
    s->tapTab(1);
    EXPECT_EQ(s->currentTab, 1);
    EXPECT_TRUE(s->panelShown(1));
    s->tapTab(2);
    EXPECT_EQ(s->currentTab, 2);
    EXPECT_TRUE(s->panelShown(2) && !s->panelShown(1));
    EXPECT_FALSE(s->tabs[1]->shown("bg_activity_type_s"));
    // The numbers in member names do not follow the tab numbers: the gold exchange's labels are
    // named type_5 but hang under the frame of tab 2.
    EXPECT_EQ(s->member("font_activity_type_5_1")->getNode()->parent(), s->member("frame_activity_type_2")->getNode())
        << "tab 2 holds the gold exchange";

    // The hub's gift button: tab 3, the rows of the fifteen thresholds.
    auto gift = openCentre({Value(3)});
    EXPECT_EQ(gift->currentTab, 3);
    EXPECT_TRUE(gift->panelShown(3));
    EXPECT_EQ(gift->levelReward->lvRewardList.size(), 15u);
    // Shown: the tutorial resumes; built: the layout and both hooks are published.
    const auto& calls = guide::calls();
    int resumes = 0;
    for (const auto& c : calls) resumes += c.op == "resume" && c.agent == agent.get();
    // Two centres were opened in this test, the plain one and the gift one, and each showing
    // resumes the tutorial once. Calls for other agents are left out of the count.
    EXPECT_EQ(resumes, 2);
    EXPECT_TRUE(guide::symbols("activity"));
    EXPECT_TRUE(guide::hook("guideSwitchSelect"));
    EXPECT_TRUE(guide::hook("guideLevelActivityReward"));
}

TEST_F(ActivityCentreTest, NoticesOpenOneAtATimeAndHoldTheLockUntilTheLastLeg) {
    auto s = openCentre();
    auto& rows = *s->notices->rows;
    ASSERT_EQ(rows.size(), 7u) << "the share notice only on a QiHoo360 phone build";
    std::vector<double> first;
    for (auto& r : rows) first.push_back(nodeY(*r));
    // Rows stand 146 apart starting from 0, so the third row is at 292. The content height adds
    // two more row heights to the seven rows, 1314 in all.
    EXPECT_EQ(first[2], 2 * 146);
    EXPECT_EQ(s->notices->scroll->contentHeight, (7 + 2) * 146) << "room for one open drawer";

    rows[4]->tapSwitch();  // row 5: 0.15 s and 0.1 s
    EXPECT_TRUE(velmora::tipbox::locked());
    // The two legs take 0.25 s together. At 0.2 s the second leg is still running, so the lock
    // must hold; at 0.35 s both are over and it must be gone.
    advance(0.2);
    EXPECT_TRUE(velmora::tipbox::locked()) << "until the last leg ends";
    advance(0.15);
    EXPECT_FALSE(velmora::tipbox::locked());
    // Opening a drawer pushes down the rows below it by 165 and leaves those above it where they
    // were.
    EXPECT_NEAR(nodeY(*rows[5]), first[5] + 165, 1e-6);
    EXPECT_NEAR(nodeY(*rows[3]), first[3], 1e-6);

    // Row 3 while row 5 is open: row 5 closes first, then row 3 opens, locked throughout.
    rows[2]->tapSwitch();
    // The switch state changes at the tap itself, while the drawer is still on screen and closing.
    EXPECT_FALSE(rows[4]->isOn);
    advance(0.2);
    EXPECT_TRUE(velmora::tipbox::locked());
    // The fourth row lies between the two drawers, so only the opening of row 3 can move it. That
    // makes it the witness for the order: it must not move while row 5 closes.
    EXPECT_NEAR(nodeY(*rows[3]), first[3], 1e-6) << "row 3 opens only once row 5 has closed";
    EXPECT_GT(nodeY(*rows[5]), first[5] + 30) << "row 5 still closing";
    advance(0.6);
    EXPECT_FALSE(velmora::tipbox::locked());
    EXPECT_NEAR(nodeY(*rows[3]), first[3] + 165, 1e-6);
    EXPECT_NEAR(nodeY(*rows[5]), first[5] + 165, 1e-6) << "closed by 165, opened by 165";
    EXPECT_FALSE(rows[4]->shown("frame_activitybeta_drawer"));

    // Closing the open row puts the list back.
    rows[2]->tapSwitch();
    advance(0.6);
    // Every row is compared with its height before the first tap, so an offset left over from the
    // earlier openings would show here.
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(nodeY(*rows[k]), first[k], 1e-6) << k;
    EXPECT_FALSE(rows[2]->shown("frame_activitybeta_drawer"));

    // The centre's agent going mid-tween leaves input free.
    rows[0]->tapSwitch();
    // Three frames leave the tween unfinished with the lock still held. Removing the agent means
    // the last leg never comes to release it, so the removal itself has to, or input would stay
    // blocked.
    frames(3);
    ASSERT_TRUE(velmora::tipbox::locked());
    agent->remove();
    EXPECT_FALSE(velmora::tipbox::locked());
}

TEST_F(ActivityCentreTest, AQiHoo360PhoneBuildShowsEightNotices) {
    // The system name and the channel are both needed for the eighth row, and they are set before
    // the centre opens. The extra notice comes last in the list.
    engine::platform::setOsName("android");
    velmora::SDKLoginHelper::setChannel("QiHoo360");
    auto s = openCentre();
    ASSERT_EQ(s->notices->rows->size(), 8u);
    EXPECT_TRUE(s->notices->rows->back()->shown("frame_activitybeta_8"));
}

TEST_F(ActivityCentreTest, LevelGiftsClaimOnceOnSuccessAndStayOfferedAfterAFailure) {
    auto s = openCentre({Value(3)});
    auto& list = s->levelReward->lvRewardList;
    ASSERT_EQ(list.size(), 15u);
    // Level 10 account: levels 2 to 10 claimable, 15 and above disabled.
    EXPECT_TRUE(velmora::component::buttonEnabled(list[3]->claimButton()));
    EXPECT_FALSE(velmora::component::buttonEnabled(list[4]->claimButton()));
    EXPECT_EQ(list[0]->textOf("font_activityselect"), "等级达到2级：");
    EXPECT_GE(list[0]->icons.size(), 2u);
    velmora::component::fireTap(list[4]->selectors, "bt_activityselect_get");
    // Replies are settled before counting, so a claim sent late would still be caught.
    settleReplies();
    EXPECT_EQ(server().count("user.levelreward"), 0) << "above the level";

    // A failed claim: not marked, the row offers the claim again.
    answerError(server(), "user.levelreward", 3005);
    // The row takes its claimed look before any reply, and the second tap falls in that gap, so
    // only one request may go out. The error reply then has to undo the look.
    velmora::component::fireTap(list[0]->selectors, "bt_activityselect_get");
    EXPECT_TRUE(list[0]->shown("frame_giftlevel_1")) << "claimed look at the tap";
    velmora::component::fireTap(list[0]->selectors, "bt_activityselect_get");
    settleReplies();
    EXPECT_EQ(server().count("user.levelreward"), 1) << "one claim in flight";
    EXPECT_TRUE(list[0]->shown("frame_giftlevel_0"));
    // Claims are recorded under the level as text, here "2" for the first row, not under the row's
    // index. The entry stays nil until a claim succeeds.
    EXPECT_TRUE(userInfo::getIsGetLevelGift().get("2").isNil());

    // Loading the fixture's replies again replaces the error answer set above, so the same row can
    // now be claimed.
    server().loadScript(fixture("daily.json"));
    long long crystals = userInfo::getCrystal();
    velmora::component::fireTap(list[0]->selectors, "bt_activityselect_get");
    settleReplies();
    EXPECT_EQ(server().last("user.levelreward")->body.get("lv"), Value(2));
    EXPECT_EQ(userInfo::getIsGetLevelGift().get("2"), Value(1));
    ASSERT_TRUE(lastAward());
    EXPECT_EQ(userInfo::getCrystal(), crystals + 10) << "the popup applies the reward";
    velmora::component::fireTap(list[0]->selectors, "bt_activityselect_get");
    settleReplies();
    // The count covers the whole test: one failed claim and one successful claim make two, so the
    // last tap added nothing.
    EXPECT_EQ(server().count("user.levelreward"), 2) << "a second tap on a claimed row sends nothing";
    EXPECT_TRUE(list[0]->shown("frame_giftlevel_1"));
}

// The centre's hooks take their tab and row from the step: the row hook holds
// its step until that row's claim tap, and a tab or row that is not there
// stops the guide with touches left free.
TEST_F(ActivityCentreTest, TheGuideHooksActOnTheStepsTabAndRow) {
    velmora::sysfonts::load();
    // Runs a guide script given as JSON on the test's agent. Each step is an array with the hook's
    // name first and its tab or row number after it.
    auto run = [&](const std::string& json) {
        return velmora::guide::Runner::start(agent, velmora::guide::readScript(engine::json::parse(json), "test"), {},
                                             0);
    };
    auto s = openCentre({Value(3)});
    auto r = run(R"([["guideLevelActivityReward", 1]])");
    ASSERT_TRUE(r);
    // This touch goes through the button's node, where the running step can refuse it. The claims
    // below are fired on the row's selectors instead.
    tap(s->member("bt_activity_close")->getNode());
    advance(1);
    EXPECT_TRUE(s->shownNow()) << "the close button is refused";
    EXPECT_EQ(r->currentOp(), "guideLevelActivityReward") << "it waits for the claim tap";
    velmora::component::fireTap(s->levelReward->lvRewardList[1]->selectors, "bt_activityselect_get");
    EXPECT_FALSE(r->ended()) << "another row's claim is not the one asked for";
    velmora::component::fireTap(s->levelReward->lvRewardList[0]->selectors, "bt_activityselect_get");
    EXPECT_TRUE(r->ended() && r->stopReason().empty()) << r->stopReason();
    settleReplies();
    // Another row was tapped before this one, so the requests are searched for the claim of level
    // 2 instead of trusting the count or the last one.
    bool claimed = false;
    for (const auto& q : server().received())
        claimed = claimed || (q.body.get("cmd") == Value("user.levelreward") && q.body.get("lv") == Value(2));
    EXPECT_TRUE(claimed) << "the tap claims the row as usual";
    // Closes the award popups the claims brought up. The bound of three keeps the test from
    // looping forever if one will not close.
    for (int i = 0; i < 3 && lastAward(); ++i) closeAward();

    r = run(R"([["guideSwitchSelect", 4]])");
    // No time is advanced between starting the script and this check, so the step has to finish
    // within the start call.
    EXPECT_TRUE(r->ended() && r->stopReason().empty()) << "a tab is selected at once";
    EXPECT_EQ(s->currentTab, 4);
    EXPECT_TRUE(s->panelShown(4) && !s->panelShown(3));

    // Numbers outside the range, 16 of 15 rows and 5 of 4 tabs, are named in the stop reason. A
    // missing number, a fraction and a number given as text are refused as well, and \"3\" is not
    // read as tab 3. Reasons are matched as substrings.
    struct Case {
        const char* script;
        const char* reason;
    } cases[] = {
        {R"([["guideLevelActivityReward", 16]])", "no level row 16"},
        {R"([["guideLevelActivityReward"]])", "no level row"},
        {R"([["guideLevelActivityReward", 1.5]])", "no level row"},
        {R"([["guideSwitchSelect", 5]])", "no tab 5"},
        {R"([["guideSwitchSelect", "3"]])", "no tab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        r = run(c.script);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->ended());
        EXPECT_NE(r->stopReason().find(c.reason), std::string::npos) << r->stopReason();
        EXPECT_EQ(s->currentTab, 4) << "nothing is selected";
    }
    tap(s->member("bt_activity_close")->getNode());
    EXPECT_FALSE(s->shownNow()) << "no restriction is left behind";
}

// The text depends on the time alone, so no screen is opened. The windows run from 11:00 to 14:00
// and from 17:00 to 20:00, with the start included and the end not: 14:00:00 already counts three
// hours to 17:00, and 20:00:00 counts fifteen hours to 11:00 the next day.
TEST(FreeEnergyText, CountsDownToTheNextWindowWithTheTrueTimeLeft) {
    // The hours are read in local time, so the zone is pinned to UTC; otherwise the expected texts
    // would shift with the machine's zone.
    setenv("TZ", "UTC", 1);
    tzset();
    const double day = 1700006400;  // 2023-11-15 00:00:00 UTC
    struct Case {
        int h, m, s;
        const char* text;
    } cases[] = {
        {10, 0, 0, "倒计时：01:00:00"},
        {10, 59, 59, "倒计时：00:00:01"},
        {0, 0, 0, "倒计时：11:00:00"},
        {11, 0, 0, "可领取"},
        {13, 59, 0, "可领取"},
        {14, 0, 0, "倒计时：03:00:00"},
        {16, 30, 15, "倒计时：00:29:45"},
        {17, 0, 0, "可领取"},
        {20, 0, 0, "倒计时：15:00:00"},
        {23, 59, 59, "倒计时：11:00:01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(activity::freeEnergyText(day + c.h * 3600 + c.m * 60 + c.s), c.text)
            << c.h << ":" << c.m << ":" << c.s;
}

TEST_F(ActivityCentreTest, FreeEnergyClaimsWithinTheLimitAndCountsDownWhenNotYetDue) {
    auto s = openCentre({Value(4)});
    auto page = s->freePower;
    EXPECT_EQ(page->text(), "可领取");
    EXPECT_TRUE(velmora::component::buttonEnabled(s->member("bt_activity_type_4_get")));
    // 441 + 60 is more than 500; 440 + 60 is not.
    Value(account()).get("energy").set("count", Value(441));
    s->press("bt_activity_type_4_get");
    settleReplies();
    // The limit is checked before anything is sent, so the player gets the dialog and the claim is
    // not used up.
    EXPECT_EQ(server().count("user.dailyenergy"), 0);
    EXPECT_EQ(dialogTexts().back(), "体力太多啦，赶紧去打比赛运动运动吧！");
    // A failed claim changes nothing.
    Value(account()).get("energy").set("count", Value(440));
    answerError(server(), "user.dailyenergy", 3008);
    s->press("bt_activity_type_4_get");
    settleReplies();
    EXPECT_EQ(userInfo::getEnergyCount(), 440);
    EXPECT_EQ(page->text(), "可领取");
    server().loadScript(fixture("daily.json"));
    s->press("bt_activity_type_4_get");
    settleReplies();
    // 440 + 60 lands exactly on the limit of 500, which is still allowed.
    EXPECT_EQ(userInfo::getEnergyCount(), 500);
    EXPECT_EQ(dialogTexts().back(), "恭喜您，获得60体力！");
    EXPECT_EQ(page->text(), "已领取");
    EXPECT_TRUE(s->memberShown("bg_activity_type_4_got") && !s->memberShown("bg_activity_type_4_get"));
    EXPECT_FALSE(velmora::component::buttonEnabled(s->member("bt_activity_type_4_get")));

    // Not yet due: the countdown runs from the server's clock (10:00:00) until the centre hides.
    Value state = Value::table();
    // A retval of -1 stands for a claim that is not yet due. The answer has to be in place before
    // the next centre opens, since opening is what asks for the state.
    state.set("retval", Value(-1));
    server().answer("user.getDailyEnergyState", state);
    auto later = openCentre({Value(4)});
    EXPECT_FALSE(velmora::component::buttonEnabled(later->member("bt_activity_type_4_get")));
    // The extra 0.05 s keeps the checks away from the tick itself: the first one still reads the
    // full hour, and the one a second later reads one second less.
    advance(1.05);
    EXPECT_EQ(later->freePower->text(), "倒计时：01:00:00");
    advance(1.0);
    EXPECT_EQ(later->freePower->text(), "倒计时：00:59:59");
    later->hide();
    advance(3);
    EXPECT_EQ(later->freePower->text(), "倒计时：00:59:59") << "hiding stops the countdown";

    // An error reply to the state leaves the claim disabled.
    answerError(server(), "user.getDailyEnergyState", 3006);
    auto failed = openCentre({Value(4)});
    EXPECT_FALSE(velmora::component::buttonEnabled(failed->member("bt_activity_type_4_get")));
    failed->press("bt_activity_type_4_get");
    settleReplies();
    // Both requests come from the failed and the successful claim earlier in this test, so the
    // press on the disabled button sent nothing.
    EXPECT_EQ(server().count("user.dailyenergy"), 2);
}

TEST_F(ActivityCentreTest, GoldExchangeSellsUpToTheDaysPurchasesWithAndWithoutVip) {
    struct Case {
        int vip;
        long long allowed;
    } cases[] = {{0, 5}, {1, 8}};  // five prices, three more for VIP
    for (const auto& c : cases) {
        Value rec = account();
        rec.set("vip", Value(c.vip));
        // One purchase is left in each case, so the label reads 4/5 without VIP and 7/8 with it,
        // and a single press reaches the limit.
        rec.set("buyGoldTimes", Value(static_cast<long long>(c.allowed - 1)));
        rec.set("crystal", Value(1000));
        auto s = openCentre({Value(2)});
        auto page = s->goldExchange;
        EXPECT_EQ(page->text("font_activity_type_5_1"),
                  std::to_string(c.allowed - 1) + "/" + std::to_string(c.allowed));
        long long gold = userInfo::getGold(), crystal = userInfo::getCrystal();
        s->press("bt_activity_type_6_recharge");
        settleReplies();
        EXPECT_EQ(userInfo::getGold(), gold + 10000) << c.vip;
        EXPECT_EQ(userInfo::getCrystal(), crystal - 10);
        ASSERT_FALSE(velmora::createConfirm::showing().empty());
        auto dialog = velmora::createConfirm::showing().back();
        EXPECT_EQ(dialog->text(), "恭喜您，获得10000金币！");
        // The success dialog is closed and given time to go before the page is read again.
        dialog->press("bt_confirm_0bt_close");
        advance(1);
        EXPECT_EQ(page->text("font_activity_type_5_1"), std::to_string(c.allowed) + "/" + std::to_string(c.allowed));
        EXPECT_EQ(page->text("font_activity_type_5_2"), "") << "past the list";
        EXPECT_FALSE(velmora::component::buttonEnabled(s->member("bt_activity_type_5_recharge")));
        s->press("bt_activity_type_6_recharge");
        settleReplies();
        EXPECT_EQ(dialogTexts().back(), "您的兑换次数已用完，无法继续兑换，\n请明天再来兑换！");
        // The count runs on across the loop: 1 after the first case and 2 after the second. The
        // refused press in each pass therefore adds no request.
        EXPECT_EQ(server().count("user.buygold"), c.vip + 1);
    }
    // Too few crystals, and a failed purchase, change nothing.
    Value rec = account();
    // With no purchases used, the day's limit cannot be the reason for the refusal; only the 5
    // crystals can.
    rec.set("buyGoldTimes", Value(0));
    rec.set("crystal", Value(5));
    auto s = openCentre({Value(2)});
    s->press("bt_activity_type_6_recharge");
    settleReplies();
    EXPECT_EQ(dialogTexts().back(), "您的钻石不足，无法继续购买！");
    // The open page sees this change through the shared record, so the next press passes the
    // crystal check and reaches the server's error.
    rec.set("crystal", Value(50));
    answerError(server(), "user.buygold", 3009);
    long long gold = userInfo::getGold();
    s->press("bt_activity_type_6_recharge");
    settleReplies();
    EXPECT_EQ(userInfo::getGold(), gold);
    EXPECT_EQ(userInfo::getNowBugGoldTime(), 0);
}

}  // namespace
