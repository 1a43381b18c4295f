// The daily quest screen, the sign-in calendar and the lottery wheel.

#include <gtest/gtest.h>

#include "DailyFixture.hpp"
#include "MatchRoadStandIns.hpp"
#include "StandIns.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/actions/hubActions.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/dailyQuest.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/dailyQuest.hpp"
#include "scripts/ui/dailySign.hpp"
#include "scripts/ui/lottery.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "support/SameValue.hpp"

namespace {

using engine::Value;
namespace quests = velmora::dailyQuestScreen;
namespace sign = velmora::dailySign;
namespace lottery = velmora::lottery;
namespace userInfo = velmora::userInfo;
namespace component = velmora::component;

// Drives the quest screen, the sign-in calendar and the wheel by their member names and compares
// the widgets, the player's gold and crystal, and the requests the scripted server received. A
// test typically opens a screen, lets the replies in flight arrive, presses a button and settles
// again, so what is checked before the second settling is what the tap did by itself. A failure is
// scripted with answerError and undone by loading daily.json again, which leaves the request
// counts running. The wheel differs in that its result is handed to it as an argument on opening.
// The last test counts display stages instead of looking at widgets.
class DailyScreensTest : public dailytest::DailyTest {};

// ---- daily quests ----

TEST_F(DailyScreensTest, QuestRowsShowTheirButtonsByStateInTheSortedOrder) {
    auto s = open<quests::DailyQuestScreen>("dailyQuest");
    settleReplies();
    EXPECT_EQ(server().count("other.onLogin"), 1);
    ASSERT_EQ(s->rows.size(), 10u);
    std::vector<int> order;
    for (const auto& r : s->rows) order.push_back(r->quest.uiIndex);
    // Within each of the three groups the rows keep ascending uiIndex: 1 and 5 are claimable, 2,
    // 4, 7, 8, 9 and 10 unfinished, 3 and 6 claimed. A row's position is therefore not its quest
    // number, which is why later tests look rows up by uiIndex.
    EXPECT_EQ(order, (std::vector<int>{1, 5, 2, 4, 7, 8, 9, 10, 3, 6})) << "claimable, unfinished, claimed";
    for (const auto& r : s->rows) {
        int f = r->quest.flag;
        EXPECT_EQ(r->shown("frame_daily_selection_1"), f == -1) << "go only when unfinished";
        EXPECT_EQ(r->shown("frame_daily_selection_2"), f == 1) << "receive only when claimable";
        EXPECT_EQ(r->shown("frame_daily_selection_3"), f == 0);
    }
    EXPECT_EQ(s->rows[0]->textOf("font_daily_selection_complete"), "3/3");
    EXPECT_EQ(s->rows[0]->textOf("font_daily_selection_activity"), "活跃度+20");
    EXPECT_DOUBLE_EQ(s->rows[1]->rootNode->getNode()->position().y, 100);
    // Boxes [0, 1, -1, -1]: opened, claimable with its effect, locked.
    EXPECT_EQ(s->boxLook(1), 3);
    // The look is not the flag itself: flag 0 gives look 3, flag 1 gives look 2 and flag -1 gives
    // look 1. Only the claimable box has an effect registered under its number.
    EXPECT_EQ(s->boxLook(2), 2);
    EXPECT_EQ(s->boxLook(3), 1);
    EXPECT_TRUE(velmora::dailyQuestAction::boxOf(2));
    EXPECT_FALSE(velmora::dailyQuestAction::boxOf(3));
    // The bar fills over a second to 55 / 150.
    EXPECT_LT(s->barValue(), 55.0 / 150);
    // Slightly more than the one-second fill, so the bar has reached its end value of about 0.367.
    // The check before this line has to come first, while the bar is still moving.
    advance(1.1);
    EXPECT_NEAR(s->barValue(), 55.0 / 150, 1e-9);
    s->hide();
    EXPECT_FALSE(velmora::dailyQuestAction::boxOf(2)) << "hide removes the box effects";
    EXPECT_FALSE(velmora::dailyQuest::getIsCanRefresh());
}

TEST_F(DailyScreensTest, AFullDayFillsTheBarAndABoxIsClaimedOnceOnly) {
    // Boxes 1 to 3 are claimable and box 4 is locked. The value 170 lies above the bar's 150, so
    // the expected 1 shows the ratio is capped and not 170 / 150.
    Value progress = clubtest::json(R"({"retval": {"questAward": [1, -1, -1, -1, -1, -1, -1, -1, -1, -1],
        "questProgress": [3, 0, 0, 0, 0, 0, 0, 0, 0, 0], "activenessAward": [1, 1, 1, -1], "activenessValue": 170}})");
    // Scripted before the screen opens, because opening is what fetches the progress.
    server().answer("quest.dailyQuestProgress", progress);
    auto s = open<quests::DailyQuestScreen>("dailyQuest");
    settleReplies();
    advance(1.1);
    EXPECT_DOUBLE_EQ(s->barValue(), 1) << "150 or more is a full bar";

    // A failed box claim leaves it claimable; while a claim is out a second tap sends nothing.
    answerError(server(), "quest.getActivenessAward", 3003);
    // No frame runs between the two presses, so the first claim is still unanswered when the
    // second comes. The count of 1 below depends on that.
    s->press("bt_daily_1");
    s->press("bt_daily_1");
    settleReplies();
    EXPECT_EQ(server().count("quest.getActivenessAward"), 1);
    EXPECT_EQ(s->boxLook(1), 2);
    // The stored flag is checked as well as the look. The vector counts from 0 while boxLook and
    // the button names count from 1, so boxes[0] belongs to box 1.
    EXPECT_EQ(s->boxes[0], 1);

    // Loading the script again puts the normal reply in place of the error. The request count is
    // not reset, so the total of 2 expected further down is the failed claim plus the successful
    // one.
    server().loadScript(fixture("daily.json"));
    s->press("bt_daily_1");
    settleReplies();
    EXPECT_EQ(server().last("quest.getActivenessAward")->body.get("index"), Value(1));
    EXPECT_EQ(s->boxLook(1), 3);
    EXPECT_FALSE(velmora::dailyQuestAction::boxOf(1));
    ASSERT_TRUE(lastAward());
    closeAward();
    // The third press finds the box already opened: it is answered by a dialog on the client and
    // sends no request.
    s->press("bt_daily_1");
    settleReplies();
    EXPECT_EQ(server().count("quest.getActivenessAward"), 2);
    EXPECT_EQ(dialogTexts().back(), "您已领取奖励！");
    // A locked box shows what it holds.
    s->press("bt_daily_4");
    ASSERT_FALSE(component::shownTips().empty());
    EXPECT_EQ(component::shownTips().back()->text("font_itemtips_2"), "活跃度120奖励");
}

TEST_F(DailyScreensTest, AQuestClaimIsClaimedAtTheTapAndClaimableAgainWhenItFails) {
    auto s = open<quests::DailyQuestScreen>("dailyQuest");
    settleReplies();
    // Keeps hold of the row object itself, so the checks below follow this one quest whatever
    // happens to the list.
    auto row = s->rows[0];
    answerError(server(), "quest.getQuestAward", 3002);
    // The row changes to its claimed look before any reply has come. That also makes the second
    // tap below harmless, since the claim is already under way.
    component::fireTap(row->selectors, "bt_daily_selection_receive");
    EXPECT_TRUE(row->shown("frame_daily_selection_3")) << "at the tap";
    component::fireTap(row->selectors, "bt_daily_selection_receive");
    settleReplies();
    EXPECT_EQ(server().count("quest.getQuestAward"), 1);
    // The error reply undoes the early change: the receive button is back and no award popup was
    // shown.
    EXPECT_TRUE(row->shown("frame_daily_selection_2"));
    EXPECT_FALSE(lastAward());
    server().loadScript(fixture("daily.json"));
    // Read after the failed claim, so the 1000 expected below can only come from the successful
    // one.
    long long gold = userInfo::getGold();
    component::fireTap(row->selectors, "bt_daily_selection_receive");
    settleReplies();
    EXPECT_EQ(server().last("quest.getQuestAward")->body.get("index"), Value(1));
    EXPECT_TRUE(row->shown("frame_daily_selection_3"));
    ASSERT_TRUE(lastAward());
    EXPECT_EQ(userInfo::getGold(), gold + 1000);
}

TEST_F(DailyScreensTest, GoButtonsOpenTheirScreensAndOnlyThoseThatReportReloadTheList) {
    matchroad::useStandIns();  // the world tour and the stage map record what they are opened with
    auto s = open<quests::DailyQuestScreen>("dailyQuest");
    settleReplies();
    // Finds a row by its quest number because the list is sorted by state. It returns a null
    // pointer when no row matches, hence the ASSERT_TRUE on some of the lookups.
    auto rowOf = [&](int uiIndex) {
        for (auto& r : s->rows)
            if (r->quest.uiIndex == uiIndex) return r;
        return component::QuestRowPtr();
    };
    // Opening has already fetched the list, so the later counts are taken relative to this one.
    int fetched = server().count("quest.dailyQuestProgress");
    // The card draw reports on closing: the list reloads while the quest screen is shown.
    component::fireTap(rowOf(3)->selectors, "bt_daily_selection_go");  // claimed: no go button
    frames(5);
    EXPECT_TRUE(velmora::standIns::shows().empty());
    ASSERT_TRUE(rowOf(9));
    component::fireTap(rowOf(9)->selectors, "bt_daily_selection_go");
    frames(5);
    ASSERT_FALSE(velmora::standIns::shows().empty());
    EXPECT_EQ(velmora::standIns::shows().back().name, "worldTourChallenge");
    // Fired by hand in place of the opened screen's own report. The first report after a go
    // reloads the list, and the second finds nothing waiting for it.
    velmora::eventCollection::evRefreshDailyQuest().fire();
    settleReplies();
    EXPECT_EQ(server().count("quest.dailyQuestProgress"), fetched + 1);
    velmora::eventCollection::evRefreshDailyQuest().fire();
    settleReplies();
    EXPECT_EQ(server().count("quest.dailyQuestProgress"), fetched + 1) << "one refresh per go";

    // The stage map gets the continent and degree 1, and reports nothing.
    component::fireTap(rowOf(2)->selectors, "bt_daily_selection_go");
    frames(5);
    EXPECT_EQ(velmora::standIns::shows().back().name, "matchLevel");
    // The first argument is the continent, the second the degree. Only the degree's value is
    // compared.
    ASSERT_EQ(velmora::standIns::shows().back().args.size(), 2u);
    EXPECT_EQ(velmora::standIns::shows().back().args[1], Value(1));

    // The feeding screen opens by its name.
    component::fireTap(rowOf(4)->selectors, "bt_daily_selection_go");
    frames(5);
    EXPECT_NE(velmora::uiManager::registered("teamertrain"), nullptr);
    // The star training too, and the quest screen stays usable behind it.
    ASSERT_TRUE(rowOf(10));
    component::fireTap(rowOf(10)->selectors, "bt_daily_selection_go");
    frames(5);
    EXPECT_NE(velmora::uiManager::registered("teamerscoop"), nullptr);
    // The log is checked too, because the manager writes this message when it cannot find a module
    // for the name.
    EXPECT_FALSE(logContains("uiManager:无法找到对应的模块名称:teamerscoop"));
    EXPECT_TRUE(s->shownNow());
    // The first row is the claimable quest 1, not yet claimed in this test, so a single request
    // shows that the list still reacts to taps.
    component::fireTap(s->rows[0]->selectors, "bt_daily_selection_receive");
    settleReplies();
    EXPECT_EQ(server().count("quest.getQuestAward"), 1);

    // Hidden, a report reloads nothing.
    component::fireTap(rowOf(5)->selectors, "bt_daily_selection_go");
    frames(5);
    s->hide();
    velmora::eventCollection::evRefreshDailyQuest().fire();
    settleReplies();
    EXPECT_EQ(server().count("quest.dailyQuestProgress"), fetched + 1);
}

// ---- sign-in ----

TEST_F(DailyScreensTest, TheCalendarShowsEachDaysFlagAndAClaimTellsTheBadge) {
    // Records what the badge event carries, in order. It listens before the screen opens, so an
    // event fired too early would be caught as well.
    std::vector<bool> told;
    velmora::eventCollection::evDailySign().add([&](bool open) { told.push_back(open); });
    auto s = open<sign::SignScreen>("dailySign");
    settleReplies();
    ASSERT_EQ(s->cells.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        // The days stand side by side 116 apart and are labelled from 1: index 2 is at x = 232 and
        // reads "3".
        EXPECT_DOUBLE_EQ(s->cells[i].cell->rootNode->getNode()->position().x, i * 116.0);
        EXPECT_EQ(s->cells[i].cell->textOf("font_sign_selection_day"), std::to_string(i + 1));
    }
    // Flags [0, 0, 1, -1, -1, -1, -2].
    auto& c = s->cells;
    // Flag 0 shows the claimed mark without the reward frame, flag 1 the reward frame with the
    // today background, flag -1 has its button disabled, and flag -2 has no reward frame.
    EXPECT_TRUE(c[0].cell->shown("bg_sign_selection_get") && !c[0].cell->shown("frame_sign_selection_reward"));
    EXPECT_TRUE(c[2].cell->shown("frame_sign_selection_reward") && c[2].cell->shown("bg_sign_selection_today"));
    EXPECT_FALSE(component::buttonEnabled(c[3].cell->member("bt_sign_selection")));
    EXPECT_FALSE(c[6].cell->shown("frame_sign_selection_reward"));
    // Every kind's icon and count: one card has none.
    std::vector<std::pair<std::string, std::string>> icons;
    for (auto& cell : c) icons.push_back({cell.cell->icon.frame, cell.cell->icon.count});
    EXPECT_EQ(icons, (std::vector<std::pair<std::string, std::string>>{{"icon_reward_012.png", "5000"},
                                                                       {"icon_reward_002.png", "300"},
                                                                       {"icon_reward_001.png", "20"},
                                                                       {"icon_reward_010.png", "30"},
                                                                       {"icon_reward_011.png", ""},
                                                                       {"4020002", ""},
                                                                       {"1002", "2"}}));
    // For cards the count is the length of the list, here 3. The single card in the calendar
    // leaves it empty.
    EXPECT_EQ(component::signIconOf("cards", clubtest::json("[1, 2, 3]")).count, "3");

    // A failed claim puts the day back.
    answerError(server(), "user.getDailyReward", 3004);
    component::fireTap(c[2].cell->selectors, "bt_sign_selection");
    EXPECT_TRUE(c[2].cell->shown("bg_sign_selection_get"));
    settleReplies();
    EXPECT_TRUE(c[2].cell->shown("frame_sign_selection_reward"));
    Value flags;
    // The callback has run by the time the next line reads the flags, as they are already cached
    // and no frame is needed. Days are keyed from 1, so key 3 is cells[2].
    userInfo::getdailyrewardInfo([&](const velmora::Error&, const Value& l) { flags = l; });
    EXPECT_EQ(flags.get(Value(3)), Value(1));
    EXPECT_TRUE(told.empty());

    // The only claimable day: the badge is told there is nothing left.
    server().loadScript(fixture("daily.json"));
    long long crystal = userInfo::getCrystal();
    component::fireTap(c[2].cell->selectors, "bt_sign_selection");
    settleReplies();
    // Nothing was fetched again: this value shares its table with the cached flags, so it shows
    // the claim. The same sharing lets the two set calls below change what the reopened screen
    // sees.
    EXPECT_EQ(flags.get(Value(3)), Value(0));
    ASSERT_TRUE(lastAward());
    EXPECT_EQ(userInfo::getCrystal(), crystal + 20);
    EXPECT_EQ(told, std::vector<bool>{false});

    // Another day still marked 1: still open.
    flags.set(Value(5), Value(1));
    // Two days are marked so that one remains. Claiming day 5 leaves day 6 at 1, and the badge is
    // told true, whereas the earlier claim left no day at 1 and told false.
    flags.set(Value(6), Value(1));
    auto again = open<sign::SignScreen>("dailySign");
    settleReplies();
    EXPECT_EQ(server().count("user.getDailyRewardInfo"), 1) << "the flags are cached";
    EXPECT_TRUE(again->cells[2].cell->shown("bg_sign_selection_get")) << "the claimed day stays claimed";
    component::fireTap(again->cells[4].cell->selectors, "bt_sign_selection");
    settleReplies();
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// ---- lottery ----

class LotteryTest : public dailytest::DailyTest {
protected:
    // The reply is passed to the screen as its argument, so each test decides the prize. Without
    // one it is the second gold prize, with a gift of 5000 gold.
    std::shared_ptr<lottery::LotteryScreen> openWheel(const char* reply = nullptr) {
        Value r =
            reply ? clubtest::json(reply)
                  : clubtest::json(R"({"retval": {"flag": 1, "lType": "gold", "index": 2, "gift": {"gold": 5000}}})");
        return open<lottery::LotteryScreen>("lottery", {r});
    }
    // Spins and runs frames until the reveal, counting the frames touches were blocked.
    void spinToReveal(lottery::LotteryScreen& s) {
        // The block must be in force as soon as the press returns, before a frame has run. The
        // 2000 bounds the wait, so a wheel that never reveals fails the test and does not hang it.
        s.press("bt_lottery_bt");
        EXPECT_TRUE(s.touchesBlocked());
        ASSERT_TRUE(runUntil([&] { return s.phase == lottery::LotteryScreen::Phase::Revealed; }, 2000));
    }
};

TEST(LotteryPlaces, SlotsAndBulbsGoClockwiseFromTheTopLeftCorner) {
    // Sixteen slots run round a square in steps of 88, four to a side, so the corners are 1, 5, 9
    // and 13 and the far edge is 4 * 88 = 352. Slot 16 is three steps up from slot 13: 352 - 264 =
    // 88.
    EXPECT_EQ(lottery::slotPosition(1), (std::pair<double, double>{0, 0}));
    EXPECT_EQ(lottery::slotPosition(5), (std::pair<double, double>{352, 0}));
    EXPECT_EQ(lottery::slotPosition(9), (std::pair<double, double>{352, 352}));
    EXPECT_EQ(lottery::slotPosition(13), (std::pair<double, double>{0, 352}));
    EXPECT_EQ(lottery::slotPosition(16), (std::pair<double, double>{0, 88})) << "just below the top-left corner";
    // The 84 bulbs go round in steps of 22, 21 to a side. Bulb 22 is the top-right corner at 21 *
    // 22 = 462, and bulb 84 is the last before the start, one step below it.
    EXPECT_EQ(lottery::bulbPosition(22), (std::pair<double, double>{462, 0}));
    EXPECT_EQ(lottery::bulbPosition(84), (std::pair<double, double>{0, 22}));
}

TEST_F(LotteryTest, TheWheelStopsOnTheWinningSlotAfterItsMovesAndShowsTheRepliesGift) {
    // The highlight makes four full rounds of 16 and then goes on to the slot, which is 63 + slot
    // moves: 64 for slot 1 and 79 for slot 16. These are the first and last slots, where a count
    // that is off by one would show.
    struct Case {
        int slot, moves;
    } cases[] = {{1, 64}, {16, 79}};
    for (const auto& c : cases) {
        eng().random().setSeed(7);
        auto s = openWheel();
        settleReplies();
        // The won prize (gold's second prize) sits in the drawn slot.
        EXPECT_TRUE(testsupport::sameValue(s->prizes[static_cast<std::size_t>(s->winning - 1)],
                                           clubtest::json(R"({"gold": 5000})")));
        // Replaces the drawn slot to fix where the wheel stops. The award is still expected to be
        // 5000 gold, because it comes from the reply's gift and not from the prize in the slot.
        s->winning = c.slot;
        // Taken after opening and before the spin, so the difference below is what the reveal
        // added.
        long long gold = userInfo::getGold();
        spinToReveal(*s);
        EXPECT_EQ(s->moves, c.moves) << c.slot;
        EXPECT_EQ(s->highlighted, c.slot);
        EXPECT_FALSE(s->touchesBlocked());
        EXPECT_TRUE(s->chasing()) << "the idle chase again";
        ASSERT_TRUE(lastAward());
        EXPECT_TRUE(testsupport::sameValue(lastAward()->reward(), clubtest::json(R"({"gold": 5000})")));
        EXPECT_EQ(userInfo::getGold(), gold + 5000);
        closeAward();
        EXPECT_FALSE(s->shownNow()) << "closing the popup closes the wheel";
    }
    int triggers = 0;
    for (const auto& c : velmora::guideManager::calls())
        if (c.op == "guideTrigger") {
            ++triggers;
            EXPECT_EQ(c.id, 1);
            EXPECT_EQ(c.id2, 0);
        }
    // Two wheels were opened and closed in the loop above, one for each case, so one call is
    // expected for each.
    EXPECT_EQ(triggers, 2) << "each wheel's hide asks for guide 1";
}

TEST_F(LotteryTest, TouchesAreRefusedFromTheSpinToTheReveal) {
    auto s = openWheel();
    settleReplies();
    s->press("bt_lottery_bt");
    ASSERT_TRUE(s->touchesBlocked());
    // The close button cannot be reached by a touch meanwhile.
    for (int k = 0; k < 3; ++k) {
        advance(1);
        // This goes through a touch at the button's place on the screen, which the block can
        // refuse. The press helper names the button directly, so the press after the loop tests
        // the screen's own refusal to spin twice.
        tap(s->member("bt_lottery_close")->getNode());
        EXPECT_TRUE(s->shownNow()) << k;
    }
    s->press("bt_lottery_bt");
    ASSERT_TRUE(runUntil([&] { return s->phase == lottery::LotteryScreen::Phase::Revealed; }, 2000));
    // steps ends one higher than moves: for slot 1 it is 65 against 64. A second spin would have
    // changed the total.
    EXPECT_EQ(s->steps, 64 + s->winning) << "the second press did not spin again";
}

TEST_F(LotteryTest, ClosingBeforeASpinAppliesNothingAndAnUnknownPrizeShowsTheGift) {
    // The kind "boots" is not one the wheel knows, so there is no prize to look up by index 9. The
    // reply's gift is placed in the winning slot instead.
    auto s = openWheel(R"({"retval": {"flag": 1, "lType": "boots", "index": 9, "gift": {"crystal": 7}}})");
    settleReplies();
    EXPECT_TRUE(testsupport::sameValue(s->prizes[static_cast<std::size_t>(s->winning - 1)],
                                       clubtest::json(R"({"crystal": 7})")));
    // The gift is applied at the reveal, so closing before a spin must leave both balances as they
    // are here.
    long long gold = userInfo::getGold(), crystal = userInfo::getCrystal();
    s->press("bt_lottery_close");
    EXPECT_FALSE(s->shownNow());
    EXPECT_FALSE(lastAward());
    EXPECT_EQ(userInfo::getGold(), gold);
    EXPECT_EQ(userInfo::getCrystal(), crystal);
    // Hiding the wheel asks for the guide whether or not it was spun.
    EXPECT_EQ(velmora::guideManager::calls().back().op, "guideTrigger");
}

TEST_F(LotteryTest, TheIdleChaseStepsAtMostOnceAFrame) {
    auto s = openWheel();
    settleReplies();
    // A copy, since the heads move on while the frames run.
    auto heads = s->heads;
    frames(1, 1.0);  // one long frame
    // The step wraps round the 84 bulbs: a head on 83 goes to 84, and one on 84 goes to 1. A
    // one-second frame covers many intervals of 0.035 s, yet each head moves by one.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(s->heads[i], heads[i] % 84 + 1);
    frames(1, 0.01);
    // Only 0.01 s later, so a head that moved here would mean the rest of the long frame had been
    // saved up and was being worked off.
    EXPECT_EQ(s->heads[0], heads[0] % 84 + 1) << "within 0.035 s nothing moves";
    advance(0.2);
    EXPECT_EQ(s->litBulbs() >= 4, true);
}

// ---- the screens' stages ----

// A daily screen (on a stage of its own) takes that stage down with it: when a
// reopening replaces it, and when its opener's agent ends (closed or not).
// A stage left listed is drawn or kept every frame for the rest of the run.
TEST_F(DailyScreensTest, AScreensStageGoesWhenItIsReplacedOrItsAgentEnds) {
    struct Case {
        const char* name;
        engine::Values args;
    };
    const Case cases[] = {{"activity", {Value(3)}}, {"dailyQuest", {}}, {"dailySign", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Measured afresh for each screen, so the comparisons do not depend on what earlier cases
        // left on the list.
        std::size_t before = velmora::display_ex::stageCount();
        // Closed as its close button does and opened again, on one opener.
        auto opener = eng().root()->newAgent();
        for (int i = 0; i < 3; ++i) {
            // Reusing one opener makes each newUI replace the screen opened before it, which is
            // the first way a stage has to go.
            auto s = velmora::uiManager::newUI(opener, Value(), Value(c.name));
            s->show(c.args);
            settleReplies();
            s->hide();
            frames(30);
            // One stage may remain after hide, since the closed screen can keep its own until it
            // is replaced. What must not happen is growth with each opening, to before + 2 and
            // before + 3.
            EXPECT_LE(velmora::display_ex::stageCount(), before + 1) << "opening " << i;
        }
        opener->remove();
        frames(1);
        EXPECT_EQ(velmora::display_ex::stageCount(), before) << "the opener gone";
        // Left open on an agent that ends.
        for (int i = 0; i < 3; ++i) {
            // A fresh agent each time and no hide, so nothing replaces the screen and the end of
            // the agent alone has to take the stage down.
            auto a = eng().root()->newAgent();
            velmora::uiManager::newUI(a, Value(), Value(c.name))->show(c.args);
            frames(2);
            a->remove();
            frames(1);
        }
        // Compared after all three rounds, so a stage left behind by any of them still shows in
        // the count.
        EXPECT_EQ(velmora::display_ex::stageCount(), before) << "left open";
    }
}

}  // namespace
