// The activity centre's two unrun tabs against the scripted game server
// (tests/fixtures/superseded.json over the club fixture): the cumulative
// recharge tiers against the drawn amount, and the daily-reward grid in both
// forms of the sign-in state, with a refused claim put back.

#include <gtest/gtest.h>

#include "DailyFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/Random.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/activitycenter/activity_addCharge.hpp"
#include "scripts/ui/activitycenter/activity_dayReward.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "support/LayoutFixture.hpp"

namespace {

using engine::Value;
namespace activity = velmora::activity;
namespace addCharge = velmora::activity_addCharge;
namespace dayReward = velmora::activity_dayReward;
namespace component = velmora::component;

// A seed whose first draw from 20 to 2500 is `amount`.
std::uint64_t seedDrawing(long long amount) {
    for (std::uint64_t s = 1;; ++s) {
        engine::Random r(s);
        if (r.range(addCharge::kChargedMin, addCharge::kChargedMax) == amount) return s;
    }
}

// The daily screens' set-up, then this area's script over it.
class HubTabs : public dailytest::DailyTest {
protected:
    void SetUp() override {
        DailyTest::SetUp();
        server().loadScript(fixture("superseded.json"));
        // The tiers' made-up icons, in a copy of the equipment sheet that shadows the packaged one.
        velmora::resourceFilter::addFilter(velmora::resourceFilter::downloadedFilesFilter());
        testsupport::layoutfixture::Sheet sheet{"data://cache/res/icon/icon_equip.plist", {}};
        for (const auto& tier : addCharge::tiers())
            for (auto id : tier.rewards) sheet.frames.push_back({std::to_string(id), 60, 60});
        ASSERT_TRUE(testsupport::layoutfixture::writeSheet(sheet));
        layout = component::buildOnOwnStage(agent, activity::kLayout, {});
        ctx = {agent, &layout.symbols, &layout.selectors, std::make_shared<engine::Dispatcher<>>()};
    }
    Value scriptCase(const char* name) { return clubtest::fixtureJson("superseded.json").get("cases").get(name); }
    // As a touch on the tier's switch does.
    void tapTier(int k) {
        auto sw = std::dynamic_pointer_cast<velmora::gameui::ButtonSwitch>(
            ctx.member("bt_activity_type_2_" + std::to_string(k)));
        ASSERT_TRUE(sw);
        sw->setState(!sw->state);
        (sw->state ? sw->evOn : sw->evOff)->fire(nullptr, nullptr, sw);
    }
    std::string text(const char* name) const {
        return component::textOf(ctx.member(name)) ? component::textOf(ctx.member(name))->text() : "";
    }
    static int iconsDrawn(const addCharge::Page& page) {
        int n = 0;
        for (const auto& t : page.tiles) n += t->frame().empty() ? 0 : 1;
        return n;
    }
    static Value cachedSignState() {
        Value out;
        velmora::userInfo::getdailyrewardInfo([&](const velmora::Error&, const Value& v) { out = v; });
        return out;
    }
    // The grid, then a claim the server refuses (put back) and one it grants.
    void claimRound(dayReward::Page& page, long long today, const std::function<bool(const Value&)>& marked) {
        ASSERT_GE(page.cells.size(), static_cast<std::size_t>(today));
        auto cell = page.cells[static_cast<std::size_t>(today - 1)];
        // Refused: marked at the tap, back after the error.
        server().delay("user.getDailyReward", 0.5);
        server().answer("user.getDailyReward", scriptCase("user.getDailyReward error"));
        ASSERT_TRUE(component::fireTap(cell->selectors, "bt_framesignin"));
        EXPECT_EQ(cell->isGet, 1);
        EXPECT_TRUE(marked(cachedSignState())) << "marked at the tap";
        ASSERT_TRUE(runUntil([&] { return server().count("user.getDailyReward") == 1 && !page.inFlight; }));
        EXPECT_EQ(cell->isGet, 0);
        EXPECT_FALSE(marked(cachedSignState())) << "put back";
        EXPECT_TRUE(cell->member("frame_framesignin_reward")->getNode()->visible());
        EXPECT_TRUE(cell->member("bg_framelottery_today")->getNode()->visible());
        EXPECT_FALSE(cell->member("bg_framelottery_get")->getNode()->visible());
        // Granted: the award popup with the reply's reward, the mark kept.
        server().answer("user.getDailyReward",
                        clubtest::fixtureJson("superseded.json").get("answers").get("user.getDailyReward"));
        auto crystal = velmora::userInfo::getCrystal();
        ASSERT_TRUE(component::fireTap(cell->selectors, "bt_framesignin"));
        ASSERT_TRUE(runUntil([] { return !velmora::createShowAward::showing().empty(); }));
        EXPECT_EQ(server().count("user.getDailyReward"), 2);
        EXPECT_EQ(cell->isGet, 1);
        EXPECT_TRUE(marked(cachedSignState()));
        EXPECT_EQ(velmora::userInfo::getCrystal(), crystal + 20);
        // A claimed day offers nothing more.
        component::fireTap(cell->selectors, "bt_framesignin");
        frames(30);
        EXPECT_EQ(server().count("user.getDailyReward"), 2);
    }
    component::PopupLayout layout;
    activity::PageContext ctx;
};

TEST_F(HubTabs, ATierIsReachedOnlyWhenTheDrawnAmountIsGreater) {
    struct Case {
        long long charged;
        int tier, frame;
        bool icons;
    } cases[] = {
        {30, 1, 1, true},                      // exactly the amount: still to reach, even the first tier
        {31, 1, 3, false},                     // reached and taken: the icons go
        {31, 3, 1, true},  {250, 3, 2, true},  // reached, not taken: to claim
        {250, 4, 1, true}, {2500, 5, 2, true}, {2000, 5, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("charged " + std::to_string(c.charged) + ", tier " + std::to_string(c.tier));
        eng().random().setSeed(seedDrawing(c.charged));
        auto page = addCharge::Page::run(ctx);
        ASSERT_EQ(page->charged, c.charged);
        // Built on tier 1 with the labels written.
        EXPECT_EQ(page->selected, 1);
        EXPECT_EQ(text("font_activity_type_2_5"), "2000");
        if (c.tier != 1) tapTier(c.tier);
        EXPECT_EQ(page->selected, c.tier);
        EXPECT_EQ(text("font_activity_type_2_6"), std::to_string(addCharge::tiers()[c.tier - 1].amount));
        EXPECT_EQ(page->frameShown(), c.frame);
        ASSERT_EQ(page->tiles.size(), 4u);
        EXPECT_EQ(iconsDrawn(*page), c.icons ? 4 : 0);
        if (c.icons) {
            EXPECT_EQ(page->tiles[3]->data->resId, addCharge::tiers()[c.tier - 1].rewards[3]);
        }
        for (auto& t : page->tiles) t->remvoe();
    }
}

TEST_F(HubTabs, TheGetButtonTakesTheIconsOnceAndStaysDisabledForEveryTier) {
    eng().random().setSeed(seedDrawing(600));
    auto page = addCharge::Page::run(ctx);
    tapTier(3);
    ASSERT_EQ(page->frameShown(), 2);
    auto before = server().received().size();
    auto button = ctx.member("bt_activity_type_2_get");
    ASSERT_TRUE(component::fireTap(*ctx.selectors, "bt_activity_type_2_get"));
    EXPECT_EQ(iconsDrawn(*page), 0);
    EXPECT_FALSE(component::buttonEnabled(button));
    for (int k : {4, 5, 1, 3}) {
        tapTier(k);
        EXPECT_FALSE(component::buttonEnabled(button)) << "tier " << k;
    }
    // Back on tier 3 its icons are drawn again; a second tap does not take them.
    EXPECT_EQ(iconsDrawn(*page), 4);
    component::fireTap(*ctx.selectors, "bt_activity_type_2_get");
    EXPECT_EQ(iconsDrawn(*page), 4);
    frames(10);
    EXPECT_EQ(server().received().size(), before) << "the claim sends nothing";
}

TEST_F(HubTabs, TheDailyRewardTabReadsTodayAndTheRecordAndPutsARefusedClaimBack) {
    auto page = dayReward::Page::run(ctx);
    ASSERT_TRUE(runUntil([&] { return page->cells.size() == 7; }));
    EXPECT_EQ(page->state.today, 3);
    EXPECT_EQ(text("font_signin_count"), "3");
    EXPECT_DOUBLE_EQ(page->scroll->contentHeight, 7 * 121 / 5.0);
    // Five a row, 121 apart; the first reward kind of each day.
    EXPECT_EQ(page->cells[5]->rootNode->position().x, 0);
    EXPECT_EQ(page->cells[5]->rootNode->position().y, 121);
    EXPECT_EQ(page->cells[2]->rootNode->position().x, 242);
    EXPECT_EQ(page->cells[0]->index.asString(), "gold");
    EXPECT_EQ(page->cells[0]->isGet, 1);
    EXPECT_EQ(page->cells[1]->isGet, 1);
    EXPECT_TRUE(page->cells[0]->member("bg_framelottery_get")->getNode()->visible());
    EXPECT_EQ(page->days[1].get("isGet").asInt(), 1);
    EXPECT_EQ(page->days[2].get("isGet").asInt(), 0);
    // Only today's cell offers its claim.
    EXPECT_TRUE(page->cells[2]->member("frame_framesignin_reward")->getNode()->visible());
    EXPECT_FALSE(page->cells[3]->member("frame_framesignin_reward")->getNode()->visible());
    claimRound(*page, 3, [](const Value& s) { return s.get("record").get(Value(3LL)).asNumber(0) == 1; });
}

TEST_F(HubTabs, TheDailyRewardTabReadsTheListOfDayFlagsAsTheSignInScreenDoes) {
    server().answer("user.getDailyRewardInfo", scriptCase("user.getDailyRewardInfo list"));
    auto page = dayReward::Page::run(ctx);
    ASSERT_TRUE(runUntil([&] { return page->cells.size() == 7; }));
    // Today is the first day with flag 1; days with 0 are claimed.
    EXPECT_EQ(page->state.today, 4);
    EXPECT_EQ(text("font_signin_count"), "4");
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(page->cells[static_cast<std::size_t>(d)]->isGet, d < 3 ? 1 : 0) << "day " << d + 1;
    claimRound(*page, 4, [](const Value& s) { return s.get(Value(4LL)).asNumber(1) == 0; });
}

TEST_F(HubTabs, ASignStateOfNeitherFormOffersNoDay) {
    struct Case {
        const char* reply;
        long long today;
    } cases[] = {
        {R"({"curDay": 2})", 2}, {R"({"record": {"1": 1}})", 0}, {R"([0, 0, -1])", 0}, {R"("x")", 0}, {"[]", 0}};
    for (const auto& c : cases) EXPECT_EQ(dayReward::readState(clubtest::json(c.reply)).today, c.today) << c.reply;
    EXPECT_TRUE(dayReward::readState(clubtest::json(R"({"record": {"1": 1}})")).claimed[1]);
}

}  // namespace
