// The feeding screen: its lists, figures and preview, the quality switches,
// the warnings, the feed under the lock and the refresh after it.
#include <gtest/gtest.h>

#include <algorithm>

#include "TrainingFixture.hpp"
#include "launcher/base.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/ui/traincenter/successBack.hpp"
#include "scripts/ui/traincenter/teamertrain.hpp"

namespace {

namespace tt = velmora::teamertrain;
using engine::Value;
using Ids = std::vector<std::int64_t>;

// Opens the screen and drives it as a player would. The helpers that assert return void, as ASSERT
// needs, and a failed ASSERT leaves just the helper: the calling test runs on with the card
// untapped or the feed unfinished.
class Feeding : public training::TrainingTest {
protected:
    std::shared_ptr<tt::TeamerTrainScreen> openFeeding() {
        auto s = open<tt::TeamerTrainScreen>("teamertrain");
        frames(2);
        return s;
    }
    // Fires the tile's own button, so a tap runs the screen's real choice code: in the target
    // phase it picks the target, in the material phase it turns the card's selection on or off.
    void tapCard(const std::shared_ptr<tt::TeamerTrainScreen>& s, std::int64_t uuid) {
        auto tile = s->tileOf(uuid);
        ASSERT_TRUE(tile) << uuid;
        ASSERT_TRUE(velmora::component::fireTap(tile->selectors, "bt_role_button")) << uuid;
        frames(1);
    }
    // Feeds the selection and waits for the refresh step, which ends the result screen's success.
    void feedAndWait(const std::shared_ptr<tt::TeamerTrainScreen>& s) {
        s->press("bt_trainremove_start");
        // Seeing the card.getInfo request first shows that the feed got as far as its refresh.
        // Waiting for feeding() alone would not tell success from failure, since it is false after
        // both.
        ASSERT_TRUE(runUntil([&] { return server().count("card.getInfo") > 0; }, 300));
        ASSERT_TRUE(runUntil([&] { return !s->feeding(); }, 900));
        frames(2);
    }
};

TEST_F(Feeding, TheTargetListShowsEveryFootballerLineUpFirstAndRefusesACappedOne) {
    auto s = openFeeding();
    auto ids = s->shownIds();
    // The order is pinned for the first three cards; the others are just looked up. Experience
    // cards 3421 to 3423 must be absent, as they serve as materials.
    EXPECT_EQ(Ids(ids.begin(), ids.begin() + 3), (Ids{3409, 3406, 3404})) << "line-up first, best quality first";
    for (std::int64_t uuid : {3405, 3407, 3411}) EXPECT_NE(std::find(ids.begin(), ids.end(), uuid), ids.end()) << uuid;
    for (std::int64_t uuid : {3421, 3422, 3423}) EXPECT_EQ(std::find(ids.begin(), ids.end(), uuid), ids.end()) << uuid;
    EXPECT_TRUE(s->tileOf(3409)->member("bg_role_infield")->getNode()->visible()) << "the on-pitch mark";
    EXPECT_EQ(s->textOf("font_trainremove_warn"), tt::kHintNoTarget);
    EXPECT_FALSE(s->startEnabled());
    EXPECT_EQ(s->textOf("font_trainremove_card"), "21/80");
    EXPECT_EQ(s->gold->gold(), "50000");

    tapCard(s, 3405);  // level 40 of 40
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->text(), tt::kCapped);
    // The refusal leaves no trace: the tile is unmarked and the screen stays in its target phase,
    // so the next tap still chooses a target.
    EXPECT_FALSE(s->tileOf(3405)->selectState);
    EXPECT_FALSE(s->materialPhase());
}

TEST_F(Feeding, AChosenTargetListsItsMaterialsWithTheirFiguresAndBackAgain) {
    auto s = openFeeding();
    tapCard(s, 3403);
    ASSERT_TRUE(s->materialPhase());
    // 1.15 has no exact double, and 100 × 1.15 comes out just below 115, so the floor gives 114.
    // Rounding, or exact decimal arithmetic, would change the requirement.
    EXPECT_EQ(s->textOf("font_trainremove_exp"), "0/114") << "100 × 1.15 floors to 114";
    EXPECT_EQ(s->textOf("font_trainremove_warn"), tt::kHintTarget);
    // 3405 is listed here although its level cap barred it as a target: a capped card can't be fed
    // but can still be consumed.
    EXPECT_EQ(s->shownIds(),
              (Ids{3421, 3422, 3423, 3401, 3402, 3413, 3405, 3408, 3410, 3414, 3415, 3416, 3417, 3418, 3412}))
        << "experience cards first; no line-up, locked or target card";
    EXPECT_FALSE(s->shown("bt_trainremove_warn"));
    EXPECT_TRUE(s->shown("frame_trainremove_switch"));
    tapCard(s, 3401);
    EXPECT_EQ(s->textOf("font_trainremove_getexp"), "52");
    EXPECT_EQ(s->textOf("font_trainremove_spendgold"), "500");
    EXPECT_TRUE(s->startEnabled());
    // The figures add up over the selection: 3423 brings 6000 points and 5000 gold on top of the
    // 52 and 500 of 3401.
    tapCard(s, 3423);
    EXPECT_EQ(s->textOf("font_trainremove_getexp"), "6052");
    EXPECT_EQ(s->textOf("font_trainremove_spendgold"), "5500");
    EXPECT_EQ(s->selection(), (Ids{3401, 3423})) << "in the order the tiles were built";

    // The preview comes in turn with the current level.
    advance(2.3);
    EXPECT_TRUE(s->shown("frame_trainremove_1"));
    EXPECT_FALSE(s->shown("frame_trainremove_0"));
    // From level 1 at 0/114, the 6052 points end at level 17 with 310 left, so the sixteen levels
    // climbed took 5742 points between them.
    EXPECT_EQ(s->textOf("font_trainremove_lv_1"), "17");
    EXPECT_EQ(s->textOf("font_trainremove_exp_1"), "310/896");
    advance(2);
    EXPECT_TRUE(s->shown("frame_trainremove_0"));

    tapCard(s, 3401);
    tapCard(s, 3423);
    EXPECT_FALSE(s->startEnabled());
    // The current level was showing before this wait, so after another 2.3 seconds the preview
    // would have had its turn if a card were still selected.
    advance(2.3);
    EXPECT_TRUE(s->shown("frame_trainremove_0")) << "nothing selected: the current level stays";
    EXPECT_FALSE(s->shown("frame_trainremove_1"));

    ASSERT_TRUE(s->bigCard);
    // The chosen target's big card is also the way back: tapping it drops the material phase and
    // brings the target list, with its own hint and button, in place of the switches.
    ASSERT_TRUE(velmora::component::fireTap(s->bigCard->selectors, "bt_people_3_role"));
    EXPECT_FALSE(s->materialPhase());
    EXPECT_EQ(s->shownIds().front(), 3409);
    EXPECT_TRUE(s->shown("bt_trainremove_warn"));
    EXPECT_FALSE(s->shown("frame_trainremove_switch"));
    EXPECT_EQ(s->textOf("font_trainremove_warn"), tt::kHintNoTarget);
}

// The preview adds the gain to the points held and climbs while the sum is greater than the
// requirement, taking that requirement off each time. The first requirement is passed in; those of
// later levels are worked out on the way. The cap limits the level reported, not the climb.
TEST_F(Feeding, ThePreviewStopsAtAnExactFillCarriesOnePointOverAndCapsTheLevelShown) {
    struct Case {
        const char* what;
        long long lv, quality;
        double nexp, need;
        long long cap;
        double gain;
        long long wantLv;
        double wantExp, wantNeed;
    } cases[] = {
        {"nothing", 1, 2, 0, 114, 40, 0, 1, 0, 114},
        {"an exact fill", 1, 2, 0, 114, 40, 114, 1, 114, 114},
        {"one point more", 1, 2, 0, 114, 40, 115, 2, 1, 120},
        {"far past the cap", 39, 3, 100, 4946, 40, 100000, 40, 5418, 9087},
        {"a footballer's worth", 1, 1, 0, 100, 40, 52, 1, 52, 100},
    };
    // With a need of 114, a gain of 114 is not greater, so level 1 stays at 114/114; 115 gives
    // level 2 at 1/120. In the capped case 100 + 100000 − 4946 leaves 95154 at level 40, yet
    // 5418/9087 is expected: the climb went on past the cap and just the level was cut back to 40.
    for (const auto& c : cases) {
        auto r = tt::preview(c.lv, c.quality, c.nexp, c.need, c.cap, c.gain);
        EXPECT_EQ(r.lv, c.wantLv) << c.what;
        EXPECT_EQ(r.nexp, c.wantExp) << c.what;
        EXPECT_EQ(r.need, c.wantNeed) << c.what;
    }
    clearLog();
    // Taking a requirement off 1e300 leaves the double unchanged, so the sum would not run down by
    // itself; the stop after 1000 levels is what ends the climb.
    auto r = tt::preview(1, 1, 0, 100, 150, 1e300);
    EXPECT_EQ(r.lv, 150) << "a thousand levels, then the preview gives up";
    EXPECT_TRUE(logContains("preview stopped after 1000 levels"));
    EXPECT_EQ(tt::requirement(1, 2), 114);
}

// The cards are examined in selection order and the first one that deserves a warning settles
// which is given. The pairs {3401, 3408} and {3413, 3408} both hold the quality 4 card, but in the
// second the trained 3413 comes first and its warning wins. A plain card such as 3402 is passed
// over, and with nothing to warn about the result is empty.
TEST_F(Feeding, TheFirstExaminedCardDecidesTheWarning) {
    auto card = [](std::int64_t uuid) { return velmora::cards::getCards(uuid); };
    struct Case {
        std::vector<std::int64_t> ids;
        std::optional<std::string> want;
    } cases[] = {
        {{3401, 3421}, std::nullopt},
        {{3401, 3408}, std::string(tt::kWarnGrade)},    // quality 4
        {{3413, 3408}, std::string(tt::kWarnTrained)},  // trained quality 2 first
        {{3410, 3413}, std::string(tt::kWarnGrade)},
        {{3402, 3413}, std::string(tt::kWarnTrained)},
    };
    for (const auto& c : cases) {
        std::vector<velmora::cards::CardPtr> selected;
        for (auto id : c.ids) selected.push_back(card(id));
        EXPECT_EQ(tt::warningFor(selected), c.want) << c.ids.front() << ", " << c.ids.back();
    }
}

TEST_F(Feeding, NoToAWarningLeavesEverythingAsItWas) {
    auto s = openFeeding();
    tapCard(s, 3403);
    tapCard(s, 3413);
    tapCard(s, 3402);
    // Taken before the press, so the later comparison shows that answering no did not recompute or
    // clear the gain.
    std::string gain = s->textOf("font_trainremove_getexp");
    s->press("bt_trainremove_start");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->text(), tt::kWarnTrained);
    EXPECT_FALSE(velmora::tipbox::locked()) << "the question lifts the lock";
    dialog()->press("bt_confirm_no");
    // The second gives a request or a late change time to appear before the checks that nothing
    // happened.
    advance(1);
    EXPECT_EQ(s->selection(), (Ids{3413, 3402}));
    EXPECT_EQ(s->textOf("font_trainremove_getexp"), gain);
    EXPECT_TRUE(s->startEnabled());
    EXPECT_FALSE(velmora::tipbox::locked());
    EXPECT_EQ(server().count("card.eat"), 0);
}

TEST_F(Feeding, SwitchesSelectTheirQualityAndFollowWhatIsShown) {
    auto s = openFeeding();
    tapCard(s, 3403);
    for (int q = 1; q <= 3; ++q) EXPECT_TRUE(s->switchEnabled(q)) << q;
    tap(s->node("bt_switch_trainremove_3"));
    EXPECT_TRUE(s->shown("bg_switch_trainremove_3_s"));
    EXPECT_EQ(s->selection(), (Ids{3405, 3423})) << "in tile order: footballers' tiles were built first";
    // Turning the switch on also reorders the list: 3405 now stands fourth, where 3401 stands when
    // no switch is on. The selection keeps the tile order instead, so the two orders must not be
    // taken for one another.
    auto ids = s->shownIds();
    EXPECT_EQ(Ids(ids.begin(), ids.begin() + 4), (Ids{3421, 3422, 3423, 3405}))
        << "the footballers of quality 3 come first after the experience cards";
    tap(s->node("bt_switch_trainremove_3"));
    EXPECT_FALSE(s->shown("bg_switch_trainremove_3_s"));
    EXPECT_TRUE(s->selection().empty());

    tap(s->node("bt_switch_trainremove_1"));
    EXPECT_EQ(s->selection(), (Ids{3402, 3401, 3421})) << "in tile order";
    EXPECT_EQ(s->textOf("font_trainremove_spendgold"), "2250") << "500 + 500 + 1250";
    feedAndWait(s);
    // A switch depends on there being a card of its quality to select. The feed used up 3401, 3402
    // and 3421, so switch 1 goes off and is disabled, while quality 2 still has cards.
    EXPECT_FALSE(s->switchEnabled(1)) << "the last cards of quality 1 were consumed";
    EXPECT_FALSE(s->shown("bg_switch_trainremove_1_s"));
    EXPECT_TRUE(s->switchEnabled(2));
}

// Follows one feed from the press to the end of the refresh. The lock is held from the press until
// feeding() ends, and the gold and the target change at the refresh, not when the server's answer
// arrives.
TEST_F(Feeding, AFeedRunsUnderTheLockThroughTheResultScreenAndLowersTheGoldAfterTheRefresh) {
    auto s = openFeeding();
    tapCard(s, 3403);
    tapCard(s, 3401);
    tapCard(s, 3421);
    s->press("bt_trainremove_start");
    EXPECT_TRUE(velmora::tipbox::locked());
    ASSERT_TRUE(runUntil([&] { return velmora::successBack::current() != nullptr; }, 600));
    EXPECT_TRUE(velmora::tipbox::locked()) << "held while the presenter and the result play";
    const auto& eat = server().received();
    auto sent = std::find_if(eat.begin(), eat.end(), [](const auto& r) { return r.cmd() == "card.eat"; });
    ASSERT_NE(sent, eat.end());
    EXPECT_EQ(sent->body.get("idx1"), Value(3403LL));
    // The materials go out as a table keyed from 1, so the first card is at key 1, not 0.
    EXPECT_EQ(sent->body.get("idx2s").get(Value(1LL)), Value(3401LL));
    EXPECT_EQ(s->snapshot.get("lv"), Value(1LL)) << "the snapshot holds the values before the feed";
    EXPECT_EQ(velmora::userInfo::getGold(), 50000) << "not before the refresh";
    ASSERT_TRUE(runUntil([&] { return !s->feeding(); }, 900));
    EXPECT_FALSE(velmora::tipbox::locked());
    EXPECT_EQ(velmora::userInfo::getGold(), 50000 - 500 - 1250);
    EXPECT_EQ(s->gold->gold(), "48250");
    // With 3421 worth 1500 points, as in the tutorial test, the preview would pass level 2: 1552 −
    // 114 leaves 1438 against a need of 120. Level 2 therefore comes from the server's record and
    // not from the preview.
    EXPECT_EQ(s->target->lv(), 2) << "the refreshed record is the target";
    EXPECT_EQ(s->textOf("font_trainremove_lv"), "2");
    EXPECT_TRUE(s->selection().empty());
    auto ids = s->shownIds();
    for (std::int64_t uuid : {3401, 3421}) EXPECT_EQ(std::find(ids.begin(), ids.end(), uuid), ids.end()) << uuid;
    EXPECT_EQ(s->textOf("font_trainremove_card"), "19/80");
    EXPECT_FALSE(s->startEnabled());
}

TEST_F(Feeding, TheTutorialsHooksChooseTheFirstTileAndSelectTheHeadOfTheMaterials) {
    velmora::cards::replaceAll(engine::record::Field(clubtest::json(
        R"([{"id": 2110001, "uuid": 3403, "lv": 1}, {"id": 1110001, "uuid": 3401, "lv": 1},
            {"id": 7000001, "uuid": 3421, "lv": 1}])")));
    auto s = openFeeding();
    // The order of the two commands matters: the material list that selectCards draws on exists
    // once guideSelectCards has chosen a target.
    velmora::guideManager::checkWithData(
        agent, velmora::guide::readScript(clubtest::json(R"([["guideSelectCards"], ["selectCards"]])"), "test"));
    frames(3);
    ASSERT_TRUE(s->target);
    EXPECT_EQ(s->target->uuid(), 3403) << "the card of the first tile built";
    // The experience card leads the list although the footballers' tiles are built before it, so
    // the hook goes by the list shown and not by tile order.
    EXPECT_EQ(s->selection(), (Ids{3421})) << "the head of the material list";
    EXPECT_EQ(s->textOf("font_trainremove_getexp"), "1500");
    EXPECT_TRUE(s->startEnabled());
}

TEST_F(Feeding, AnEmptyListShowsItsNotice) {
    velmora::cards::replaceAll(engine::record::Field(clubtest::json(R"([{"id": 2110001, "uuid": 3403, "lv": 1}])")));
    auto s = openFeeding();
    EXPECT_FALSE(s->shown("frame_trainremove_nocard"));
    tapCard(s, 3403);
    // The one card owned is the target itself, which is left out of its own materials, so the list
    // is empty and no quality has anything to switch on.
    EXPECT_TRUE(s->shownIds().empty());
    EXPECT_TRUE(s->shown("frame_trainremove_nocard"));
    for (int q = 1; q <= 3; ++q) EXPECT_FALSE(s->switchEnabled(q)) << q;
}

// The closed connection stays last: the loop does nothing to reopen it, so a case placed after it
// could fail for that reason instead of its own.
TEST_F(Feeding, TheLockLiftsHoweverTheFeedEndsWithoutSuccess) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"an error", [&] { server().answer("card.eat", reply("card.eat error")); }},
        {"an error of the table", [&] { server().answer("card.eat", reply("card.eat table error")); }},
        {"no connection", [&] { velmora::base::closeConnection(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = openFeeding();
        tapCard(s, 3403);
        tapCard(s, 3401);
        // Arranged after the taps, so the screen opens and selects normally and the failure
        // strikes the feed alone.
        c.arrange();
        s->press("bt_trainremove_start");
        settleRequests(120);
        EXPECT_FALSE(velmora::tipbox::locked());
        EXPECT_FALSE(s->feeding());
        EXPECT_EQ(s->selection(), (Ids{3401})) << "the screen stays as it was";
        EXPECT_TRUE(velmora::cards::getCards(3401)) << "nothing consumed";
        EXPECT_EQ(velmora::userInfo::getGold(), 50000);
        s->hide();
        frames(2);
    }
}

}  // namespace
