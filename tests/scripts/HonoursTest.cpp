// The ranking, the line-up view, the honours and the achievements against
// the scripted server: the rows and medals opened from the arena, the tab
// store, the screen without a tab, the line-up road and its release of the
// small portraits, the "--" of a rank that is none, the panels' slides, the
// partition by type and the seeded bar.

#include <gtest/gtest.h>

#include "ArenaFixture.hpp"
#include "engine/Random.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "scripts/ui/component/loadingSmaCardRes.hpp"
#include "scripts/ui/memorial/achievement.hpp"
#include "scripts/ui/memorial/memorial.hpp"
#include "scripts/ui/memorial/rank.hpp"
#include "scripts/ui/memorial/teamFormation.hpp"

namespace {

using engine::Value;
namespace rs = velmora::rankScreen;
using velmora::component::shownIn;
using velmora::component::textIn;

// Adds two helpers to the arena fixture: openRank makes the ranking by its registered name, and
// rankShown reduces a rank display to one pair, so a row and the player's own rank are checked the
// same way.
class Honours : public arenatest::ArenaTest {
protected:
    // The arguments go straight to show: none opens the screen without a tab, Value(2) opens the
    // arena's. A failed cast is recorded and null comes back, since a fatal assertion needs a void
    // function; callers check the result before using it.
    std::shared_ptr<rs::RankScreen> openRank(std::vector<Value> args) {
        auto s = std::dynamic_pointer_cast<rs::RankScreen>(velmora::uiManager::newUI(host, Value(), Value("rank")));
        EXPECT_TRUE(s);
        if (s) s->show(args);
        return s;
    }
    // The medal shown (1 to 3, 0 for none) and the text of a rank display.
    template <class Member>
    static std::pair<int, std::string> rankShown(Member member, const std::string& medal, const std::string& text) {
        // Two visible medals give -1, which no test expects, so a medal left on beside the right
        // one fails. With 1 and 2 both on, shown goes 0, 1, -1 and stays -1.
        int shown = 0;
        for (int k = 1; k <= 3; ++k) {
            // The member lookup is passed in because rows and the screen keep their own widgets. A
            // medal that isn't found counts as hidden.
            auto w = member(medal + std::to_string(k));
            if (w && w->getNode()->visible()) shown = shown ? -1 : k;
        }
        // A missing text widget reads as "", the same as an empty one, so an expected "" doesn't
        // prove the widget exists.
        auto t = velmora::component::textOf(member(text));
        return {shown, t ? t->text() : ""};
    }
};

}  // namespace

TEST_F(Honours, FromTheArenaTheRankingShowsTwentyRowsWithMedalsForTheFirstThree) {
    auto arena = openArena();  // takes the first own rank, 12
    ASSERT_TRUE(arena);
    arena->press("bt_arena_rank");
    ASSERT_TRUE(runUntil([] { return rs::current() && rs::current()->rows.size() == 20; }));
    auto s = rs::current();
    // The own rank is asked for separately from the rows, so twenty rows don't mean it has
    // arrived. It may come as a number or as a medal, and either ends the wait.
    ASSERT_TRUE(
        runUntil([&] { return !textIn(s->layout, "font_rank_myrank").empty() || shownIn(s->layout, "icon_rank_2"); }));
    EXPECT_EQ(server().last("arena.getTop")->body.get("count"), Value(20));
    for (std::size_t k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        const auto& row = s->rows[k];
        EXPECT_DOUBLE_EQ(row->rootNode->getNode()->position().x, -5);
        // Rows are 60 apart from the top, so the last, k = 19, stands at 1140.
        EXPECT_DOUBLE_EQ(row->rootNode->getNode()->position().y, 60.0 * static_cast<double>(k));
        auto [medal, text] =
            rankShown([&](const std::string& n) { return row->member(n); }, "icon_rankselect_", "font_rankselect_rank");
        // Index 0 is rank 1: k = 2 expects medal 3 and no text, k = 3 expects no medal and "4".
        EXPECT_EQ(medal, k < 3 ? static_cast<int>(k) + 1 : 0);
        EXPECT_EQ(text, k < 3 ? "" : std::to_string(k + 1));
    }
    EXPECT_EQ(s->rows[4]->textOf("font_rankselect_teamname"), "钢铁队");
    EXPECT_EQ(s->rows[4]->textOf("font_rankselect_fighting"), "1800");
    EXPECT_TRUE(s->scroll->scrolls()) << "twenty rows in a list of five and a half";
    // The own rank, 2 this time, as a medal too.
    auto [medal, text] =
        rankShown([&](const std::string& n) { return s->member(n); }, "icon_rank_", "font_rank_myrank");
    EXPECT_EQ(medal, 2);
    EXPECT_EQ(text, "");
    EXPECT_EQ(s->group->selected, Value(2));
}

TEST_F(Honours, WithoutATabTheHeaderAndTipShowButNoRowsAndNoOwnRank) {
    auto s = openRank({});
    ASSERT_TRUE(s);
    // The zero counts below mean something only after the screen has had frames in which to send a
    // request.
    frames(30);
    EXPECT_TRUE(s->rows.empty());
    EXPECT_EQ(requests("arena.getTop"), 0);
    EXPECT_EQ(requests("arena.getrank"), 0);
    EXPECT_EQ(textIn(s->layout, "font_rank_myrank"), "");
    EXPECT_EQ(rankShown([&](const std::string& n) { return s->member(n); }, "icon_rank_", "font_rank_myrank").first, 0);
    EXPECT_EQ(textIn(s->layout, "font_rank_mylv"), "15");
    EXPECT_FALSE(textIn(s->layout, "font_rank_myteamname").empty());
    EXPECT_FALSE(textIn(s->layout, "font_rank_myteamfight").empty());
    EXPECT_NE(textIn(s->layout, "font_rank_tips").find(rs::kTip), std::string::npos);
    // The switch stands on 2 even though no tab was given, so the selected switch is no sign that
    // a list was asked for.
    EXPECT_EQ(s->group->selected, Value(2));
    for (int t = 1; t <= 5; ++t) {
        auto sw =
            std::dynamic_pointer_cast<velmora::gameui::ButtonSwitch>(s->member("bt_rank_type" + std::to_string(t)));
        ASSERT_TRUE(sw);
        EXPECT_EQ(sw->state, t == 2);
        EXPECT_EQ(sw->enabled, t == 2) << "only the arena's ranking has data";
    }
}

TEST_F(Honours, ASecondShowingOfTheArenaTabAsksNothing) {
    auto s = openRank({Value(2)});
    ASSERT_TRUE(runUntil([&] { return s->rows.size() == 20; }));
    EXPECT_EQ(requests("arena.getTop"), 1);
    EXPECT_EQ(requests("arena.getrank"), 1);
    s->hide();
    s->show({Value(2)});
    // No frame runs between show and this check, so rows that waited for a reply would not be
    // there yet.
    EXPECT_EQ(s->rows.size(), 20u) << "built from what it kept, at once";
    EXPECT_EQ(textIn(s->layout, "font_rank_myrank"), "12");
    EXPECT_EQ(requests("arena.getTop"), 1);
    EXPECT_EQ(requests("arena.getrank"), 1);
}

TEST_F(Honours, ARankThatIsNoneShowsDashesAndNoMedal) {
    // The rank is raw JSON text spliced into the row's data, which lets one table hold numbers,
    // null, a fraction and a quoted string.
    struct Case {
        const char* rank;
        int medal;
        const char* text;
    };
    // Ranks 1 to 3 are a medal with empty text and whole numbers from 4 are written out. Zero,
    // negatives, fractions and non-numbers all become "--".
    const Case cases[] = {{"1", 1, ""},      {"3", 3, ""},    {"4", 0, "4"},    {"17", 0, "17"},   {"0", 0, "--"},
                          {"null", 0, "--"}, {"-2", 0, "--"}, {"2.5", 0, "--"}, {"\"x\"", 0, "--"}};
    // Opened without a tab, the list has no rows of its own, and its container serves only as the
    // parent for the rows made here.
    auto screen = openRank({});
    ASSERT_TRUE(screen && screen->scroll);
    auto parent = screen->scroll->container;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        auto row = rs::createRankSelection(
            host, parent,
            clubtest::json(std::string(R"({"id": 5, "rank": )") + c.rank + R"(, "nick": "甲", "lv": 3, "resId": 1})"));
        row->initInfo();
        auto shown =
            rankShown([&](const std::string& n) { return row->member(n); }, "icon_rankselect_", "font_rankselect_rank");
        EXPECT_EQ(shown.first, c.medal);
        EXPECT_EQ(shown.second, c.text);
        row->remove();
    }
}

TEST_F(Honours, ARowOpensTheTeamsLineUpAndHidingItReleasesTheSmallPortraits) {
    auto s = openRank({Value(2)});
    ASSERT_TRUE(runUntil([&] { return s->rows.size() == 20; }));
    ASSERT_TRUE(velmora::component::fireTap(s->rows[6]->selectors, "bt_rankselect_teaminfo"));
    ASSERT_TRUE(runUntil([] { return velmora::teamFormation::current() != nullptr; }));
    // The id has to come from the tapped row: index 6 holds user 907.
    EXPECT_EQ(server().last("user.gettarforminfo")->body.get("userid"), Value(907));
    auto view = velmora::teamFormation::current();
    ASSERT_TRUE(view->shownNow());
    ASSERT_TRUE(view->pitch);
    EXPECT_EQ(view->pitch->headCount(), 11u);
    EXPECT_EQ(view->pitch->flag, 3);
    // Gives the portraits time to load before they are looked up.
    advance(2);
    // The fixture's team has footballers of quality 4 that the player does not own (4110002 has no picture).
    std::vector<std::string> portraits;
    for (long long id : {4110001LL, 4120001LL}) portraits.push_back(velmora::loadingSmaCardRes::portraitUri(id));
    // Compared with a filled optional, so an empty result fails both here and after the release,
    // where the answer must be a definite false.
    for (const auto& uri : portraits) EXPECT_EQ(velmora::loadingSmaCardRes::loaded(uri), std::optional<bool>(true));
    view->press("bt_rankteaminfo_close");
    EXPECT_FALSE(view->shownNow());
    // Closing drops the pitch but not the view object, which is still looked at below.
    EXPECT_FALSE(view->pitch);
    for (const auto& uri : portraits) EXPECT_EQ(velmora::loadingSmaCardRes::loaded(uri), std::optional<bool>(false));

    // The second reply is an unknown code: nothing opens.
    auto before = velmora::teamFormation::current();
    ASSERT_TRUE(velmora::component::fireTap(s->rows[0]->selectors, "bt_rankselect_teaminfo"));
    EXPECT_EQ(requests("user.gettarforminfo", 2), 2);
    // A new view would change this pointer, and showing the old one again would be caught by the
    // next check.
    EXPECT_EQ(velmora::teamFormation::current(), before);
    EXPECT_FALSE(before->shownNow());
    EXPECT_TRUE(logContains("user.gettarforminfo refused with 8080"));
}

TEST_F(Honours, TheHonoursPanelsSlideInAndOut) {
    auto s = std::dynamic_pointer_cast<velmora::memorial::MemorialScreen>(
        velmora::uiManager::newUI(host, Value(), Value("memorial")));
    ASSERT_TRUE(s);
    auto left = s->layout.node("frame_memorial_rank"), right = s->layout.node("frame_memorial_achi");
    auto tint = s->layout.node("bg_memorial_rank")->maskColor();
    EXPECT_NEAR(tint.g, 215 / 255.0, 1e-6);
    s->show({});
    auto opened = eng().time();
    // Takes a time since opened, not a step: going from 0.48 to 0.55 advances 0.07. It holds
    // opened by reference, so setting that again restarts the clock for the closing slides.
    auto until = [&](double t) { advance(opened + t - eng().time()); };
    until(0.48);
    EXPECT_DOUBLE_EQ(left->position().x, -135);
    EXPECT_DOUBLE_EQ(right->position().x, 1095);
    // Each panel first overshoots its resting place, then settles: the left goes -135, 310, 280
    // and the right mirrors it with 1095, 650, 680.
    until(0.55);  // in the first step
    EXPECT_GT(left->position().x, -135);
    EXPECT_LT(left->position().x, 310);
    EXPECT_LT(right->position().x, 1095);
    EXPECT_GT(right->position().x, 650);
    until(0.65);  // in the second step, back from 310 and 650
    EXPECT_GT(left->position().x, 280);
    EXPECT_LT(left->position().x, 310);
    EXPECT_LT(right->position().x, 680);
    EXPECT_GT(right->position().x, 650);
    until(0.75);
    EXPECT_DOUBLE_EQ(left->position().x, 280);
    EXPECT_DOUBLE_EQ(right->position().x, 680);

    s->press("bt_memorial_close");
    opened = eng().time();
    until(0.05);
    // The way out also begins inwards, from 280 towards 310, before the panel runs off to -135.
    EXPECT_GT(left->position().x, 280);
    EXPECT_LT(left->position().x, 310);
    until(0.25);
    EXPECT_DOUBLE_EQ(left->position().x, -135);
    EXPECT_DOUBLE_EQ(right->position().x, 1095);
    EXPECT_TRUE(s->shownNow()) << "hidden half a second after the slides";
    // Together with the check at 0.8 this brackets the moment of hiding, well after the panels
    // have reached their outer places by 0.25.
    until(0.65);
    EXPECT_TRUE(s->shownNow());
    until(0.8);
    EXPECT_FALSE(s->shownNow());

    // Its panels open the achievements and the ranking without a tab.
    s->show({});
    s->press("bt_memorial_rank");
    ASSERT_TRUE(rs::current());
    EXPECT_FALSE(rs::current()->tab.has_value());
    s->press("bt_memorial_achi");
    EXPECT_TRUE(velmora::achievementScreen::current());
}

TEST_F(Honours, AchievementsArePartitionedByTypeWithTheirMarksAndTheBarFillsToASeededValue) {
    // A second generator with the same seed foretells the screen's draw. This works only while
    // that draw is the first taken from the engine's generator after seeding, so nothing random
    // may come between.
    eng().random().setSeed(31);
    engine::Random same(31);
    long long v = same.range(1, 200);
    auto s = std::dynamic_pointer_cast<velmora::achievementScreen::AchievementScreen>(
        velmora::uiManager::newUI(host, Value(), Value("achievement")));
    ASSERT_TRUE(s);
    s->show({});
    // A row may carry neither mark, so finished and unfinished need not add up to rows: the second
    // type has two rows and no marks.
    struct Case {
        const char* tab;
        int rows, finished, unfinished;
        const char* gold;
    };
    const Case cases[] = {{"bt_achievement_game", 1, 1, 0, "1000"},
                          {"bt_achievement_collect", 2, 0, 0, "2000"},
                          {"bt_achievement_gold", 3, 0, 3, "3000"},
                          {"bt_achievement_lv", 2, 0, 0, "4000"},
                          {"bt_achievement_other", 3, 0, 0, "5000"}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ++k;
        // The first type is the one the screen opens on, so it is checked without a press.
        if (k > 1) {
            ASSERT_TRUE(s->press(c.tab));
        }
        EXPECT_EQ(s->type, k);
        ASSERT_EQ(static_cast<int>(s->rows.size()), c.rows);
        int finished = 0, unfinished = 0;
        for (std::size_t i = 0; i < s->rows.size(); ++i) {
            const auto& row = s->rows[i];
            // Positions start again at 0 for each type, so rows of other types leave no gaps.
            EXPECT_DOUBLE_EQ(row->rootNode->getNode()->position().y, 60.0 * static_cast<double>(i));
            finished += row->shown("bg_frameachievement_finish");
            unfinished += row->shown("bg_frameachievement_unfinish");
            EXPECT_EQ(row->textOf("font_frameachievement_number"), c.gold);
            EXPECT_EQ(row->textOf("font_frameachievement_name"), "进球如麻");
            EXPECT_EQ(row->textOf("font_frameachievement_content"), "1场进5个球");
        }
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(unfinished, c.unfinished);
        // Exactly one type's frame may be visible; the names count from 0 and the types from 1.
        for (int t = 1; t <= 5; ++t)
            EXPECT_EQ(s->memberShown(std::string("frame_achievement_") + velmora::achievementScreen::kTypeNames[t - 1]),
                      t == k);
    }
    // The label carries the final value while the bar is still at 0.
    EXPECT_EQ(textIn(s->layout, "font_achievement_exp"), std::to_string(v) + "/200");
    EXPECT_DOUBLE_EQ(s->barValue(), 0);
    advance(1);
    // Half the fill after one second: a draw of 100 would give 0.25 here and 0.5 at the end.
    EXPECT_NEAR(s->barValue(), v / 400.0, 0.01);
    // Brings the total to 2.1 seconds, past the end of the fill, so the last value can be checked
    // closely.
    advance(1.1);
    EXPECT_NEAR(s->barValue(), v / 200.0, 1e-9);
}
