/*
 * Checks the rate rules of star training on their own, then drives the screen against the scripted
 * server. The first tap on a tile picks the target and turns the strip into a list of materials;
 * later taps switch materials on and off, so the order of the taps decides what each one means.
 * Starting may ask a question first, then sends card.intsy with the target and the materials. The
 * tests follow the reply into the result, the refreshed cards and the gold, and clear the target
 * before choosing another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TrainingScreensFixture.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/traincenter/teamerscoop.hpp"

namespace {

using engine::Value;
using trainingscreens::TrainingScreens;
namespace scoop = velmora::teamerscoop;
namespace rules = velmora::trainRules;

// The rate is the number of materials times the chance for the target's stars, held at 100. With
// two stars the chance is 40, so one to three materials give 40, 80, and 120 cut to 100.
TEST(StarTrainingRate, ClimbsByTheChanceOfTheTargetsStarsThenCapsAt100InRed) {
    struct Case {
        int stars;
        std::vector<int> rates;  // for 1, 2, ... materials; 100 past the stars is capped
    } cases[] = {
        {0, {100, 100}}, {1, {70, 100}}, {2, {40, 80, 100}}, {3, {25, 50, 75, 100, 100}}, {4, {20, 40, 60, 80, 100}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        // Without materials the rate is 0 and not capped, even at zero stars, where one material
        // already gives 100.
        EXPECT_EQ(rules::scoopRate(0, c.stars).value, 0);
        EXPECT_FALSE(rules::scoopRate(0, c.stars).capped);
        for (std::size_t n = 1; n <= c.rates.size(); ++n) {
            auto r = rules::scoopRate(n, c.stars);
            EXPECT_EQ(r.value, c.rates[n - 1]) << n << " materials";
            // The cap goes by the count and not by the product. At three stars four materials make
            // exactly 4 × 25 = 100, yet this counts as capped because 4 is more than 3.
            EXPECT_EQ(r.capped, n > static_cast<std::size_t>(c.stars)) << n << " materials";
        }
    }
    EXPECT_FALSE(rules::scoopChance(5)) << "a five-star target has no chance";
}

class StarTraining : public TrainingScreens {
protected:
    std::shared_ptr<scoop::ScoopScreen> open() {
        auto s = std::dynamic_pointer_cast<scoop::ScoopScreen>(
            velmora::uiManager::newUI(agent, Value(), Value("teamerscoop")));
        EXPECT_TRUE(s);
        s->show({});
        return s;
    }
    // Gives the ids in the order of the strip. Use it directly where the order matters, and
    // through asSet() where only membership does.
    static std::vector<long long> listed(const scoop::ScoopScreen& s) {
        std::vector<long long> out;
        for (const auto& t : s.listed) out.push_back(t->cardData->uuid());
        return out;
    }
    static std::set<long long> asSet(const std::vector<long long>& v) { return {v.begin(), v.end()}; }
    static std::string rate(const scoop::ScoopScreen& s) {
        return velmora::component::textIn(s.layout, "font_trainscoop_successrate");
    }
    static std::string cost(const scoop::ScoopScreen& s) {
        return velmora::component::textIn(s.layout, "font_trainscoop_spendgold");
    }
    // Reads the button's enabled state from the layout, so it tells whether a player could press
    // start, not whether start() would send anything.
    static bool startOn(const scoop::ScoopScreen& s) {
        return velmora::traincenter::enabledIn(s.layout, "bt_trainscoop_start");
    }
};

// Compares the strip in its two roles. As a list of targets it includes the fielded card; as a
// list of materials it leaves out the fielded card, locked cards and the target, and keeps to the
// target's quality.
TEST_F(StarTraining, TargetsAreFreeOrFieldedCardsOfGradeBAndUpBelowFiveStarsAndMaterialsShareTheirQuality) {
    auto s = open();
    auto targets = listed(*s);
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), 3401) << "the line-up's card first";
    EXPECT_EQ(asSet(targets), (std::set<long long>{3401, 3402, 3403, 3404, 3406, 3407, 3408, 3409, 3410, 3411,
                                                   3412, 3415, 3416, 3425, 3426, 3427, 3428, 3430, 3441, 3442,
                                                   3443, 3444, 3446, 3447, 3448, 3450, 3451, 3455, 3456}))
        << "not locked (3405, 3454), quality 3 and up, fewer than five stars (3413, 3440)";
    EXPECT_FALSE(s->memberShown("frame_trainscoop_yellowfont"));
    EXPECT_FALSE(startOn(*s));
    EXPECT_TRUE(s->promptPulsing());
    EXPECT_EQ(velmora::component::textIn(s->layout, "font_trainscoop_warn"), scoop::kHintChoose);
    ASSERT_TRUE(s->strip().scroller());
    // The last pin is the width of all tiles less the 947 in view: 29 × 138 - 947 = 3055.
    EXPECT_DOUBLE_EQ(s->strip().scroller()->pins().back(), 29 * 138.0 - 947) << "the strip scrolls over its tiles";
    EXPECT_DOUBLE_EQ(s->listed[1]->ccb->getNode()->position().x, 138);
    ASSERT_TRUE(s->header().gold());
    EXPECT_EQ(s->header().gold()->gold(), "1000");

    s->tapTile(3406);
    EXPECT_EQ(asSet(listed(*s)), (std::set<long long>{3407, 3408, 3409, 3410, 3411, 3412, 3425, 3426, 3427}))
        << "the target's quality 4, the target itself left out";
    EXPECT_FALSE(s->promptPulsing());
    // Nine materials make 9 × 138 - 947 = 295. A list narrower than the view would give a negative
    // number, so the pin is then 0.
    EXPECT_DOUBLE_EQ(s->strip().scroller()->pins().back(), 9 * 138.0 - 947 > 0 ? 9 * 138.0 - 947 : 0)
        << "bound again for the material list";
    EXPECT_TRUE(s->memberShown("frame_trainscoop_yellowfont"));
    EXPECT_EQ(velmora::component::textIn(s->layout, "font_trainscoop_warn"), scoop::kHintTarget);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(s->memberShown("bg_trainscoop_star" + std::to_string(i)), i <= 3) << "star " << i;
    EXPECT_EQ(s->tileOf(3407)->rateText(), "成功率:25%");
    EXPECT_TRUE(s->tileOf(3407)->turning());
    EXPECT_EQ(cost(*s), "68000") << "(1000 × 9 + 1000 × 3 + 5000) × (3 + 1)";

    // The line-up's card is a target but never a material.
    s->clearTarget();
    s->tapTile(3402);
    auto mats = asSet(listed(*s));
    EXPECT_FALSE(mats.count(3401));
    EXPECT_FALSE(mats.count(3405)) << "locked";
    EXPECT_TRUE(mats.count(3403));
}

// Cards 3402 and 3415 share a quality whose price is 11000 at zero stars. Card 3402 pays that
// once, and 3415 with two stars pays (2 + 1) × 11000 = 33000. Without a target the cost returns to
// 0.
TEST_F(StarTraining, CostIsTheTargetsStarsPlusOneTimesTheZeroStarPrice) {
    auto s = open();
    struct Case {
        long long uuid;
        const char* cost;
    } cases[] = {{3415, "33000"}, {3416, "175000"}, {3402, "11000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uuid);
        s->tapTile(c.uuid);
        EXPECT_EQ(cost(*s), c.cost);
        s->clearTarget();
        EXPECT_EQ(cost(*s), "0");
    }
}

// The target has three stars, so each material adds 25. Three make 75, and the fourth reaches 100,
// turns the rate red and brings up the notice.
TEST_F(StarTraining, RateTurnsRedWithTheFullRateNoticePastTheStarsAndStartStaysOnWithNothingSelected) {
    auto s = open();
    s->tapTile(3406);
    EXPECT_FALSE(startOn(*s)) << "disabled until the first material tap";
    const char* expected[] = {"25%", "50%", "75%"};
    long long mats[] = {3407, 3408, 3409, 3410};
    for (int i = 0; i < 3; ++i) {
        s->tapTile(mats[i]);
        EXPECT_EQ(rate(*s), expected[i]);
        EXPECT_FALSE(s->rateRed());
        EXPECT_FALSE(dialog());
    }
    EXPECT_TRUE(startOn(*s));
    s->tapTile(mats[3]);
    EXPECT_EQ(rate(*s), "100%");
    EXPECT_TRUE(s->rateRed());
    auto notice = dialog();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), scoop::kFullRate);
    // The position in the call log before closing, so that an earlier resume can't satisfy the
    // check.
    std::size_t resumes = velmora::guideManager::calls().size();
    notice->press(notice->buttons().front());
    advance(1);
    auto calls = velmora::guideManager::calls();
    EXPECT_TRUE(std::any_of(calls.begin() + long(resumes), calls.end(), [](const auto& c) { return c.op == "resume"; }))
        << "closing the notice resumes the tutorial";

    s->tapTile(mats[3]);
    EXPECT_EQ(rate(*s), "75%") << "deselecting below the cap lowers it again";
    EXPECT_FALSE(s->rateRed());
    // Takes off the three that are left. This changes the rate but not the button: the first
    // material tap enabled it, and deselecting doesn't disable it.
    for (int i = 0; i < 3; ++i) s->tapTile(mats[i]);
    EXPECT_EQ(rate(*s), "0%");
    EXPECT_TRUE(startOn(*s)) << "still enabled with nothing selected";
    s->start();
    // Lets a request arrive if one had been sent; otherwise the count of 0 would prove nothing.
    settle();
    EXPECT_EQ(server().count("card.intsy"), 0) << "and then it does nothing";
}

// Each case meets one of the two questions: the first about materials of grade A or above, the
// second about materials that have been trained. Answering no must send nothing and keep the rate,
// the selection and the button as they were.
TEST_F(StarTraining, WarningsAskFirstAndNoLeavesEverythingAsItWas) {
    auto s = open();
    struct Case {
        long long target;
        std::vector<std::int64_t> materials;
        const char* question;
    } cases[] = {
        {3412, {3407}, "您选择的卡牌有A级以上卡牌,\n是否确定特训？"},   // a quality-4 target's materials are too
        {3402, {3430}, "您选择的卡牌有培养过的卡牌,\n是否确定特训？"},  // level 30
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        s->tapTile(c.target);
        for (auto m : c.materials) s->tapTile(m);
        std::string before = rate(*s);
        s->start();
        auto question = dialog();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(), c.question);
        EXPECT_EQ(question->kind(), 1);
        question->press("bt_confirm_no");
        advance(1);
        settle();
        EXPECT_EQ(server().count("card.intsy"), 0);
        EXPECT_EQ(rate(*s), before);
        EXPECT_EQ(s->selection(), c.materials);
        EXPECT_TRUE(startOn(*s));
        // The selection is still there after a no, so the target is cleared to let the next case
        // choose its own.
        s->clearTarget();
    }
}

// Follows one attempt that gains a star and a second that doesn't. Both use up the material and
// the gold.
TEST_F(StarTraining, AnAttemptDisablesStartAtTheSendShowsTheResultAndRefreshesWithTheGoldSpent) {
    auto s = open();
    // Read before the attempts, as both later amounts are worked out from it.
    long long gold = velmora::userInfo::getGold();
    s->tapTile(3415);  // quality 3, two stars: 33000
    s->tapTile(3402);
    s->start();
    // The second call comes before any reply, so it meets a screen that has already sent its
    // attempt.
    s->start();
    EXPECT_FALSE(startOn(*s)) << "disabled at the send";
    ASSERT_TRUE(runUntil([&] { return !results.empty(); }, 600));
    EXPECT_EQ(server().count("card.intsy"), 1) << "two quick taps, one attempt";
    auto req = server().received();
    auto sent = std::find_if(req.begin(), req.end(), [](const auto& r) { return r.cmd() == "card.intsy"; });
    ASSERT_NE(sent, req.end());
    EXPECT_EQ(sent->body.get("idx1").asInt(), 3415);
    // The materials are sent as a table counted from 1, so the first one is at key 1.
    EXPECT_EQ(sent->body.get("idx2s").get(Value(1LL)).asInt(), 3402);
    const auto& shown = results.back();
    ASSERT_GE(shown.size(), 3u);
    // The card as it was has to be kept before the refresh. Read afterwards, it would show three
    // stars on both sides.
    EXPECT_EQ(shown[0].get("intsylv").asInt(), 2) << "before: the snapshot";
    EXPECT_EQ(shown[0].get("breakthlv").asInt(), 0);
    EXPECT_EQ(shown[0].get("name").asString(), velmora::cards::getCards(3415)->get("name").asString());
    EXPECT_EQ(shown[1].get("intsylv").asInt(), 3) << "after: the refreshed card";
    EXPECT_EQ(shown[2].asString(), "teamerscoop");
    EXPECT_TRUE(shown.size() < 4 || shown[3].isNil()) << "no callback for star training";

    // The refresh came at once: the material is gone, the target has three stars.
    frames(2);
    EXPECT_EQ(velmora::userInfo::getGold(), gold - 33000);
    EXPECT_EQ(s->header().gold()->gold(), std::to_string(gold - 33000)) << "the counter follows the gold";
    auto spent = sentOf("event_11");
    ASSERT_FALSE(spent.empty());
    EXPECT_EQ(spent.back().label, "球员特训");
    EXPECT_EQ(s->target->intsylv(), 3);
    auto mats = listed(*s);
    EXPECT_EQ(std::count(mats.begin(), mats.end(), 3402), 0);
    EXPECT_TRUE(s->selection().empty());
    EXPECT_EQ(rate(*s), "0%");
    // The target now has three stars, so (3 + 1) × 11000 = 44000.
    EXPECT_EQ(cost(*s), "44000") << "the next attempt's cost";
    EXPECT_EQ(s->tileOf(3403)->rateText(), "成功率:25%") << "the chance of three stars";
    EXPECT_TRUE(s->memberShown("bg_trainscoop_star3"));
    // The refresh emptied the selection, so start waits for a new material tap.
    EXPECT_FALSE(startOn(*s));

    // A second attempt gains nothing: the material and the gold are spent all the same.
    s->tapTile(3403);
    s->start();
    ASSERT_TRUE(runUntil([&] { return results.size() == 2; }, 600));
    frames(2);
    EXPECT_EQ(results.back()[0].get("intsylv").asInt(), 3);
    EXPECT_EQ(results.back()[1].get("intsylv").asInt(), 3);
    EXPECT_FALSE(velmora::cards::getCards(3403));
    EXPECT_EQ(velmora::userInfo::getGold(), gold - 33000 - 44000) << "never checked against the gold held";
}

// After an error the target and the material stay chosen, but start is off. It takes a material
// tap to enable it again, even though the selection is still valid.
TEST_F(StarTraining, ErrorsLeaveTheScreenAndStartWaitsForTheNextMaterialTap) {
    // The answers are used in this order, one for each pass of the loop.
    server().answerInTurn("card.intsy", {clubtest::json(R"({"err": 99001})"), clubtest::json(R"({"err": 100005})")});
    auto s = open();
    s->tapTile(3402);
    s->tapTile(3403);
    for (const char* which : {"an error", "an error of the table"}) {
        SCOPED_TRACE(which);
        s->start();
        settle(60);
        EXPECT_FALSE(startOn(*s));
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(s->selection(), std::vector<std::int64_t>{3403});
        EXPECT_TRUE(velmora::cards::getCards(3403)) << "nothing consumed";
        s->tapTile(3404);
        EXPECT_TRUE(startOn(*s)) << "the next material tap enables it again";
        // Takes 3404 off again, so the second pass also begins with 3403 alone.
        s->tapTile(3404);
    }
    EXPECT_TRUE(logged("err------->99001"));
    EXPECT_FALSE(logged("err------->100005")) << "the table's message was shown, nothing more";
}

// The refreshed card comes back with five stars, for which there is no chance to work with. The
// screen keeps it as the target, answers material taps with a notice, and leaves it out once the
// list of targets is built again.
TEST_F(StarTraining, AFiveStarTargetStaysChosenWithTheFullStarsNoticeAndLeavesTheTargetList) {
    answerRefreshed({{3412, clubtest::json(R"({"id": 4110002, "uuid": 3412, "lv": 1, "intsylv": 5})")}});
    auto s = open();
    s->tapTile(3412);
    s->tapTile(3407);  // quality 4: the A-grade question first
    s->start();
    ASSERT_TRUE(dialog());
    dialog()->press("bt_confirm_yes");
    ASSERT_TRUE(runUntil([&] { return !results.empty(); }, 600));
    frames(2);
    EXPECT_EQ(s->target->intsylv(), 5);
    // This is the chance for four stars, left over from before the attempt.
    EXPECT_EQ(s->tileOf(3408)->rateText(), "成功率:20%") << "no chance at five stars: the tiles keep their text";
    advance(1);
    s->tapTile(3408);
    auto notice = dialog();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), scoop::kFullStars);
    EXPECT_EQ(s->selection(), std::vector<std::int64_t>{3408}) << "the tap still toggles";
    // The tap was counted in the selection, but at five stars it doesn't enable start.
    EXPECT_FALSE(startOn(*s));
    s->clearTarget();
    auto targets = listed(*s);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), 3412), 0);
}

// The hook stands in for a player's tap on the first tile. Hiding the screen then announces the
// daily quest refresh once, stops the tiles turning and empties the list.
TEST_F(StarTraining, TheTutorialHookAndClosing) {
    auto s = open();
    velmora::guideManager::hook("guideScoopSelectCards")();
    ASSERT_TRUE(s->target);
    EXPECT_EQ(s->target->uuid(), 3401) << "the first tile built";
    EXPECT_FALSE(s->tileOf(3401)->isVisible()) << "as a tap would: the target leaves the list";
    EXPECT_TRUE(s->memberShown("frame_trainscoop_yellowfont"));
    int refreshed = 0;
    velmora::eventCollection::evRefreshDailyQuest().add([&] { ++refreshed; });
    // Fetched before the hide, because tiles is empty afterwards and tileOf() could no longer find
    // it.
    auto tile = s->tileOf(3402);
    ASSERT_TRUE(tile && tile->turning());
    s->hide();
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(tile->turning());
    EXPECT_TRUE(s->tiles.empty());
    EXPECT_FALSE(s->shownNow());
}

// With a target chosen, a material tile swaps its position for its success rate and back. It
// starts on the position, has the rate fully shown after 2.1 seconds, and is back at the position
// 1.6 seconds later.
TEST_F(StarTraining, TheTileTurnsBetweenPositionAndRate) {
    auto s = open();
    s->tapTile(3406);
    auto t = s->tileOf(3407);
    auto pos = t->member("frame_role_position")->getNode();
    auto rateFrame = t->member("frame_role_successrate")->getNode();
    EXPECT_TRUE(pos->visible());
    EXPECT_FALSE(rateFrame->visible());
    advance(1.6 + 0.5);
    EXPECT_FALSE(pos->visible());
    EXPECT_TRUE(rateFrame->visible());
    EXPECT_NEAR(rateFrame->alpha(), 1, 1e-6);
    advance(1.6);
    EXPECT_TRUE(pos->visible()) << "and back";
    t->stopTurn();
    advance(3.2);
    EXPECT_TRUE(pos->visible());
    // A tile in the list of targets has no rate to show, so clearing the target must leave the
    // position visible at full alpha and the rate hidden, wherever the turn had stopped.
    s->clearTarget();
    EXPECT_TRUE(pos->visible());
    EXPECT_NEAR(pos->alpha(), 1, 1e-6);
    EXPECT_FALSE(rateFrame->visible());
}

}  // namespace
