// The hub's unopened screens and tiles: the drill centre with its replays,
// replay clock and coach countdown on the virtual clock, the master palace
// with its big tiles, the recharge list and the lottery item tile.

#include <gtest/gtest.h>

#include <ctime>

#include "CardFixtures.hpp"
#include "DailyFixture.hpp"
#include "engine/DataTables.hpp"
#include "engine/Random.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/createOneLotterySelection.hpp"
#include "scripts/ui/drillcenter.hpp"
#include "scripts/ui/masterpalace.hpp"
#include "scripts/ui/recharge.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
namespace component = velmora::component;
namespace drill = velmora::drillcenter;
namespace palace = velmora::masterpalace;
namespace recharge = velmora::recharge;
namespace lottery = velmora::lotterySelection;

// A constant clock lets the replay times, and the dates worked out from them, be compared for
// equality.
constexpr std::int64_t kNow = 1767225600;  // 2026-01-01 00:00:00 UTC

// Logged in as the daily screens are (the time zone UTC), on a device clock of its own.
class HubScreens : public dailytest::DailyTest {
protected:
    // The base set-up runs first, since the clock is put on the engine it provides. A device clock
    // that stands still means the moment a screen opens equals kNow to the second.
    void SetUp() override {
        DailyTest::SetUp();
        eng().setDeviceClock([] { return kNow; });
    }
    // Uses the process's own time zone and locale (%x), so it matches a screen's date only when
    // both format under the same settings.
    static std::string dateOf(std::int64_t s) {
        std::time_t t = static_cast<std::time_t>(s);
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[64];
        std::strftime(text, sizeof text, "%x", &tm);
        return text;
    }
};

// The row count is asserted before the loop because the loop indexes the rows. The replays stack
// 65 apart, so their y positions run 0, 65, 130, 195.
TEST_F(HubScreens, TheDrillCentreShowsItsFixedNumbersAndFourEqualReplays) {
    auto s = open<drill::DrillScreen>("drillcenter");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->shownNow());
    EXPECT_EQ(s->text("font_drillcenter_diamond"), "666666");
    EXPECT_EQ(s->text("font_drillcenter_gold"), "88888888");
    EXPECT_EQ(s->text("font_drillcenter_challengetime"), "10");
    EXPECT_EQ(s->text("font_drillcenter_drilltime"), "10");
    ASSERT_EQ(s->rows.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s->vidioList[i].time, kNow);
        EXPECT_EQ(s->rows[i]->textOf("font_vidioselect_rivalname"), drill::kRival);
        EXPECT_EQ(s->rows[i]->textOf("font_vidioselect_gametype"), "俱乐部友谊赛");
        EXPECT_EQ(s->rows[i]->textOf("font_vidioselect_duration"), "10/10");
        EXPECT_EQ(s->rows[i]->textOf("font_vidioselect_gameclash"), "对战");
        EXPECT_EQ(s->rows[i]->rootNode->getNode()->position().y, 65.0 * static_cast<double>(i));
    }
    // The two pages of the centre.
    s->press("bt_drillcenter_site");
    EXPECT_FALSE(s->memberShown("frame_drillcenter_vidio"));
    EXPECT_TRUE(s->memberShown("frame_drillcenter_drill"));
    s->press("bt_drillcenter_vidio");
    EXPECT_TRUE(s->memberShown("frame_drillcenter_vidio"));
    EXPECT_FALSE(s->memberShown("frame_drillcenter_drill"));
}

// Covers the start of a replay's clock, its rate of one second a second, and the handover when a
// second replay is chosen while the first still runs.
TEST_F(HubScreens, AReplaysClockRunsDownOnTheVirtualClockAndTheNextReplayStopsIt) {
    auto s = open<drill::DrillScreen>("drillcenter");
    ASSERT_TRUE(s);
    // The date is the replay's time less 1 to 9 whole hours; the clock starts there.
    auto startOf = [&]() -> std::optional<std::int64_t> {
        // The hours drawn are not visible, so the nine candidates are tried until one matches both
        // labels. For h = 3 the candidate is 1767225600 - 10800 = 1767214800. In UTC the nine
        // candidates share the date of 31 December, so it is the clock text that tells them apart.
        for (int h = 1; h <= 9; ++h) {
            std::int64_t at = kNow - h * 3600;
            if (s->text("font_drillcenter_time") == dateOf(at) &&
                s->text("font_drillcenter_vidioduration") == velmora::funcs::formatTime(static_cast<double>(at)))
                return at;
        }
        // With no match the result is empty, and the caller's assertion then stops the test before
        // the value is used.
        return std::nullopt;
    };
    ASSERT_TRUE(component::fireTap(s->rows[0]->selectors, "bt_vidioselect"));
    auto first = startOf();
    ASSERT_TRUE(first) << s->text("font_drillcenter_vidioduration");
    for (const char* n : {"font_drillcenter_valueup", "font_drillcenter_value"}) {
        int v = std::stoi(s->text(n));
        EXPECT_TRUE(v >= 1 && v <= 99) << n << " " << v;
    }
    EXPECT_GE(s->barValue(), 0.0);
    EXPECT_LT(s->barValue(), 1.0);
    // The extra 0.05 s carries the clock just past the third tick and well short of the fourth, so
    // rounding of frame times cannot change the count.
    advance(3.05);
    EXPECT_EQ(s->text("font_drillcenter_vidioduration"), velmora::funcs::formatTime(static_cast<double>(*first - 3)));
    // The first clock is still running at this tap. A loss of exactly two seconds from the second
    // start shows that no tick of the first replay reaches the label any more.
    ASSERT_TRUE(component::fireTap(s->rows[1]->selectors, "bt_vidioselect"));
    auto second = startOf();
    ASSERT_TRUE(second);
    advance(2.05);
    EXPECT_EQ(s->text("font_drillcenter_vidioduration"), velmora::funcs::formatTime(static_cast<double>(*second - 2)));
}

TEST_F(HubScreens, TheCoachCountdownRunsToZeroOrStopsOnTheButtonAndEndsWithTheScreen) {
    auto s = open<drill::DrillScreen>("drillcenter");
    ASSERT_TRUE(s);
    // Reads HH:MM:SS by position, so it needs two digits in each field. "07:59:59" gives 7 * 3600
    // + 59 * 60 + 59 = 28799, the longest countdown allowed here.
    auto left = [&] {
        std::string t = s->text("font_drillcenter_countdown");
        return std::stoll(t.substr(0, 2)) * 3600 + std::stoll(t.substr(3, 2)) * 60 + std::stoll(t.substr(6, 2));
    };
    s->press("bt_drillcenter_engagecoach");
    EXPECT_FALSE(s->memberShown("bt_drillcenter_engagecoach"));
    EXPECT_TRUE(s->memberShown("frame_drillcenter_rightnow"));
    long long start = left();
    // 32400 s less 1 to 5 hours and 1 to 59 seconds.
    EXPECT_GE(start, 32400 - 5 * 3600 - 59);
    EXPECT_LE(start, 32400 - 3600 - 1);
    // One to 59 seconds come off whole hours, so the remainder lies between 3541 and 3599. Zero
    // would mean the seconds were not drawn.
    EXPECT_NE(start % 3600, 0);
    advance(5.05);
    EXPECT_EQ(left(), start - 5);
    // The button swaps the two views back at once and leaves the remaining time on the label,
    // which is why the later reading can still be compared with start - 5.
    s->press("bt_drillcenter_rightnow");
    EXPECT_TRUE(s->memberShown("bt_drillcenter_engagecoach"));
    EXPECT_FALSE(s->memberShown("frame_drillcenter_rightnow"));
    advance(3.05);
    EXPECT_EQ(left(), start - 5) << "stopped";
    // The shortest draw, run to zero a second a frame.
    std::uint64_t seed = 1;
    // Searches for a seed whose first two draws are 5 and then 59. The order and ranges must
    // mirror the screen's own draws, hours before seconds; about one seed in 295 fits when the
    // draws are even.
    for (;; ++seed) {
        engine::Random r(seed);
        if (r.range(1, 5) == 5 && r.range(1, 59) == 59) break;
    }
    // Seeded directly before the press so that no other draw comes between. The assertion after it
    // confirms that the screen used these two draws.
    eng().random().setSeed(seed);
    s->press("bt_drillcenter_engagecoach");
    ASSERT_EQ(left(), 32400 - 5 * 3600 - 59);
    // The countdown starts at 14341 s, so 14340 frames of one second leave 1 on the label. That
    // checks the last second before the end, when the countdown's frame must still be up, and one
    // more frame then reaches zero.
    frames(static_cast<int>(32400 - 5 * 3600 - 59) - 1, 1.0);
    EXPECT_EQ(left(), 1);
    EXPECT_TRUE(s->memberShown("frame_drillcenter_rightnow"));
    frames(1, 1.0);
    EXPECT_EQ(left(), 0);
    EXPECT_FALSE(s->memberShown("frame_drillcenter_rightnow"));
    EXPECT_TRUE(s->memberShown("bt_drillcenter_engagecoach"));
    // Hide ends the screen's own agent and its timers with it.
    s->press("bt_drillcenter_engagecoach");
    ASSERT_TRUE(s->coachClock);
    // The handle is copied while the clock runs, so that it can be tried on the agent after the
    // close. A cancel that returns false shows the timer went with the agent.
    auto timer = *s->coachClock;
    s->press("bt_drillcenter_close");
    EXPECT_TRUE(s->own->removed());
    EXPECT_FALSE(s->own->cancel(timer));
}

// The master palace's eight types, shadowing the packaged card data with pictures that exist.
void downloadPalaceTypes(const std::vector<std::int64_t>& ids) {
    // Downloads are switched on before the card files and their index are written.
    cardfixtures::useDownloads();
    std::string index = "[";
    for (auto id : ids) {
        index += (index.size() > 1 ? ", " : "") + std::to_string(id);
        int quality = static_cast<int>(id / 1000000), line = static_cast<int>(id / 10000 % 10);
        std::int64_t picture = quality == 5 ? (line == 1 ? 5110003 : 5100001 + line * 10000) : 4100001 + line * 10000;
        std::string text = cardfixtures::prototype(quality, line, id);
        auto at = text.find("\"resId\": " + std::to_string(id));
        // The 9 is the length of "resId": with its quotes, colon and space. The prototype must
        // keep that exact spacing, because a failed search makes replace throw.
        text.replace(at, 9 + std::to_string(id).size(), "\"resId\": " + std::to_string(picture));
        cardfixtures::download("cards/role_" + std::to_string(id) + ".json", text);
    }
    cardfixtures::download("cards/cardsIndex.json", index + "]");
}

// The card data has to be in place before the screen opens. Eight tiles fill two rows of four,
// which gives a content height of 2 * 348 + 50 = 746.
TEST_F(HubScreens, TheMasterPalaceLaysItsEightTypesOutAsBigTilesWithAMadeUpFame) {
    std::vector<std::int64_t> types(std::begin(palace::kTypes), std::end(palace::kTypes));
    downloadPalaceTypes(types);
    auto s = open<palace::PalaceScreen>("masterpalace");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->tiles.size(), 8u);
    EXPECT_EQ(s->scroll->contentHeight, 2 * 348 + 50);
    for (std::size_t i = 0; i < 8; ++i) {
        int k = static_cast<int>(i + 1);
        const auto& tile = *s->tiles[i];
        SCOPED_TRACE("tile " + std::to_string(k));
        EXPECT_EQ(tile.record.get("id").asInt(), types[i]);
        // The fame is drawn at random, so it is checked by range and then against the tile's text,
        // which must show the same number.
        long long fame = tile.record.get("fame").asInt();
        EXPECT_TRUE(fame >= 50 && fame <= 200) << fame;
        EXPECT_EQ(tile.textOf("font_people_fame"), std::to_string(fame) + "/240");
        for (int b = 1; b <= 8; ++b) EXPECT_EQ(tile.shown("bg_people_1_" + std::to_string(b)), b == k);
        const char* badges[] = {"cf", "mf", "df", "gk"};
        // The line digit of the id selects the badge: 5320001 gives 2, so "mf" shows and the other
        // three stay hidden.
        long long line = types[i] / 10000 % 10;
        for (int l = 1; l <= 4; ++l)
            EXPECT_EQ(tile.shown(std::string("bg_people_1_position_") + badges[l - 1]), l == line);
        EXPECT_FALSE(tile.member("frame_people_role")->getNode()->children().empty()) << "the card picture";
    }
    // The fifth tile starts the second row, and the fourth ends the first at x 690.
    EXPECT_EQ(s->tiles[4]->rootNode->getNode()->position().x, 0);
    EXPECT_EQ(s->tiles[4]->rootNode->getNode()->position().y, 348);
    EXPECT_EQ(s->tiles[3]->rootNode->getNode()->position().x, 690);
    // The palace's tiles take no callback; a tile given one calls it on its button.
    EXPECT_TRUE(component::fireTap(s->tiles[0]->selectors, "bt_people_button"));
    int called = 0;
    auto tile = palace::createBigRole(agent, 2, s->scroll->container, 0, 0, s->tiles[0]->record, [&] { ++called; });
    component::fireTap(tile->selectors, "bt_people_button");
    EXPECT_EQ(called, 1);
}

// With two types in the data the tiles close up without gaps. They share one row, so the height
// drops to 348 + 50 = 398.
TEST_F(HubScreens, AMasterPalaceTypeThatTheDataLacksIsLeftOut) {
    downloadPalaceTypes({5410002, 5320001});
    auto s = open<palace::PalaceScreen>("masterpalace");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->tiles.size(), 2u);
    EXPECT_EQ(s->tiles[0]->record.get("id").asInt(), 5410002);
    EXPECT_EQ(s->scroll->contentHeight, 348 + 50);
}

// The offers fill the columns left to right, then down: the fourth has (3 % 2) * 415 = 415 for x
// and (3 / 2) * 114 = 114 for y.
TEST_F(HubScreens, TheRechargeListShowsSixOffersInTwoColumnsWithTheirRecommendedBadges) {
    auto s = open<recharge::RechargeScreen>("recharge");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->tiles.size(), 6u);
    const bool recommended[] = {true, true, false, false, true, true};
    for (int i = 1; i <= 6; ++i) {
        const auto& tile = *s->tiles[static_cast<std::size_t>(i - 1)];
        SCOPED_TRACE("tile " + std::to_string(i));
        EXPECT_EQ(tile.rootNode->getNode()->position().x, ((i - 1) % 2) * 415);
        EXPECT_EQ(tile.rootNode->getNode()->position().y, ((i - 1) / 2) * 114);
        EXPECT_EQ(tile.textOf("font_recharge_price"), "6元");
        EXPECT_EQ(tile.textOf("font_recharge_info"), "首充赠送6480钻");
        for (int f = 1; f <= 6; ++f) EXPECT_EQ(tile.shown("frame_recharge_" + std::to_string(f)), f == i);
        EXPECT_EQ(tile.shown("bg_recharge_recommend"), recommended[i - 1]);
    }
    // A tile reads the flag at its own place in the list. The same list therefore turns the third
    // tile's badge on and the first tile's off, the reverse of how both opened.
    s->tiles[2]->initInfo(std::vector<int>{0, 0, 1, 0, 0, 0});
    EXPECT_TRUE(s->tiles[2]->shown("bg_recharge_recommend"));
    s->tiles[0]->initInfo(std::vector<int>{0, 0, 1, 0, 0, 0});
    EXPECT_FALSE(s->tiles[0]->shown("bg_recharge_recommend"));
    s->press("bt_recharge_close");
    EXPECT_FALSE(s->shownNow());
}

// Follows one tile through its life: made with given equipment, emptied, given another piece, and
// taken off its parent.
TEST_F(HubScreens, TheLotteryItemTileDrawsItsEquipmentOnItsOwnLayout) {
    auto parent = velmora::gameui::newCCB(agent, velmora::gameui::Father(), component::kGiftLayout).root;
    auto tile = lottery::create(agent, parent, velmora::equip::getEquipBaseData(4020002), 10, 20);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->frame(), "4020002");
    EXPECT_TRUE(tile->symbols.count("frame_framelottery_equip"));
    EXPECT_TRUE(tile->symbols.count("lottery_selection"));
    EXPECT_EQ(tile->rootNode->position().x, 10);
    // Loading the module read every type of the index.
    Value index = engine::tables::parseJson(velmora::equip::kIndex);
    EXPECT_EQ(lottery::loadedTypes().size(), index.length());
    tile->removeReward();
    EXPECT_EQ(tile->frame(), "");
    tile->changeReward(*velmora::equip::getEquipBaseData(3010001));
    EXPECT_EQ(tile->frame(), "3010001");
    // Without equipment passed in, the tile picks its own. Twenty tries make it likelier that a
    // pick with no data or no picture would show up.
    for (int i = 0; i < 20; ++i) {
        auto any = lottery::create(agent, parent);
        ASSERT_TRUE(any->data) << "draw " << i;
        EXPECT_FALSE(any->frame().empty());
    }
    // The tile object outlives its removal, so its root node can still be asked for a parent.
    tile->remvoe();
    EXPECT_EQ(tile->rootNode->parent(), nullptr);
}

}  // namespace
