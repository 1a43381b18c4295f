// The stadium against the scripted server (tests/fixtures/minigames.json):
// the level gate of the upgrade tabs, the footballers' skill rows and the
// game each opens, the redraw after a game's report, the formation and
// tactic upgrades with their refusals, the input block of the upgrade
// animation, what hiding undoes, the tutorial hooks; and the stadium
// prototype over its made-up rows.

#include <gtest/gtest.h>

#include <algorithm>

#include "MiniGamesFixture.hpp"
#include "engine/DataTables.hpp"
#include "engine/NumberText.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/clubGames/shotGame.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/prototypes.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/stadiumcenter/stadium.hpp"
#include "settings/actions/games/gamesResult.hpp"
#include "settings/descriptions.hpp"
#include "support/Taps.hpp"

namespace {

using engine::Value;
using minigames::MiniGamesTest;
namespace stadium = velmora::stadium;
namespace component = velmora::component;
namespace uiManager = velmora::uiManager;
using Pager = velmora::component::FootballerCardPage::PageTiles;

// The price list's entry lv (counted from 1).
std::string priceOf(int lv) {
    // Expected prices come from the same table the game reads, so a changed price list doesn't
    // break the tests; what they check is which entry is used. A formation at level 3 costs entry
    // 3.
    auto list = engine::tables::parseJson(velmora::formation::kGoldFile).get("Formation_Gold");
    return engine::numberText(list.get(lv).asNumber());
}

// Ties the list of games to the stadium's own table in both directions: a game flagged for the
// stadium must have a row, and any other must have none.
TEST(StadiumTables, EachStadiumGameHasItsRowIconAndNoOtherSkillHasOne) {
    int icons = 0;
    for (const auto& g : velmora::gamesResult::games()) {
        const auto* row = stadium::gameOf(g.id);
        EXPECT_EQ(row != nullptr, g.stadium) << g.id;
        if (!row) continue;
        EXPECT_STREQ(row->screen, g.screen) << g.id;
        // Each icon number sets one bit. Icons 1 to 5 give 2 + 4 + 8 + 16 + 32 = 62, which is
        // 0b111110; bit 0 stays clear because no icon has the number 0.
        icons |= 1 << row->icon;
    }
    EXPECT_EQ(icons, 0b111110) << "icons 1 to 5, one each";
    EXPECT_EQ(stadium::gameOf(10004), nullptr);
    EXPECT_EQ(component::stadiumBarShare(5, 20), 0.25);
    // 30 of 20 would be 1.5, so the share is capped at a full bar.
    EXPECT_EQ(component::stadiumBarShare(30, 20), 1);
    EXPECT_EQ(component::stadiumBarShare(3, 0), 1) << "a level without a need shows full";
}

class StadiumTest : public MiniGamesTest {
protected:
    // A fatal failure in the base SetUp only leaves that function, so it is asked for here before
    // the account is touched.
    void SetUp() override {
        MiniGamesTest::SetUp();
        if (HasFatalFailure()) return;
        // An account that opens every tab, with gold for a few upgrades.
        setLevel(15);
        // setGold takes a change and not a total. Passing 5000 less the present gold brings the
        // account to exactly 5000 whatever it held.
        velmora::userInfo::setGold(double(5000 - velmora::userInfo::getGold()));
    }
    // Opens the stadium and waits until the first card page, the 4 tactic rows and the 8 formation
    // rows are all there, so tests may use any tab at once. It returns null on failure, which
    // callers assert on. A test about the drawing itself can't use it, since the drawing is over
    // when it returns.
    std::shared_ptr<stadium::StadiumScreen> open() {
        auto s = uiManager::newUI(agent, Value::table(), Value("stadium"));
        EXPECT_TRUE(s);
        if (!s) return nullptr;
        s->show({});
        auto st = stadium::current();
        EXPECT_TRUE(st);
        if (!st) return nullptr;
        EXPECT_TRUE(runUntil([&] {
            return component::FootballerCardPage::built(1) && st->tactics->rows.size() == 4 &&
                   st->form->rows.size() == 8;
        }));
        return st;
    }
    void setLevel(long long lv) {
        // setLV adds to the level, so the difference is passed: going from 15 to 12 passes -3. The
        // ASSERT after it confirms that the target was reached.
        velmora::userInfo::setLV(double(lv - velmora::userInfo::getLV()));
        ASSERT_EQ(velmora::userInfo::getLV(), lv);
    }
    component::FootballerCardPtr tile(const std::shared_ptr<stadium::StadiumScreen>& s, std::int64_t uuid) {
        return s->role->tileOf(uuid);
    }
    // Sends a real touch to the tile's button instead of calling its handler, so filters and input
    // blocks act on it as they would for a player. The tile must be on a built page.
    void tapCard(const std::shared_ptr<stadium::StadiumScreen>& s, std::int64_t uuid) {
        auto t = tile(s, uuid);
        ASSERT_TRUE(t) << uuid;
        testsupport::tapNode(t->member("bt_role_button")->getNode());
    }
    void tapRow(const component::StadiumRowPtr& row) {
        ASSERT_TRUE(row);
        testsupport::tapNode(row->member("bt_framestadium")->getNode());
    }
    // The ids come in the order of the rows on screen, so a comparison also checks the sorting.
    std::vector<std::int64_t> skillIds(const std::shared_ptr<stadium::StadiumScreen>& s) {
        std::vector<std::int64_t> out;
        for (const auto& r : s->role->skillRows) out.push_back(r->data.sid);
        return out;
    }
};

TEST_F(StadiumTest, UpgradeTabsAreRefusedBelowLevelThirteenAndTheFourthTabIsGrey) {
    struct Case {
        long long level;
        int tab;
        // 13 is the lowest level that opens the tabs and 12 the highest that doesn't, so the cases
        // stand on both sides of the limit for each upgrade tab.
        bool opens;
    } cases[] = {{12, 2, false}, {12, 3, false}, {13, 2, true}, {13, 3, true}, {15, 3, true}};
    for (const Case& c : cases) {
        setLevel(c.level);
        auto s = open();
        ASSERT_TRUE(s);
        // Popups are counted against this start value, because those of earlier rounds may still
        // be in the list.
        std::size_t popups = component::shownPopups().size();
        s->tapTab(c.tab);
        EXPECT_EQ(s->tabShown(c.tab), c.opens) << c.level << " " << c.tab;
        EXPECT_EQ(s->tabShown(1), !c.opens) << c.level << " " << c.tab;
        EXPECT_EQ(s->shownTab, c.opens ? c.tab : 1);
        // The tapped button must not stay chosen after a refusal: at level 12 a tap on tab 2
        // leaves the group at 1, in step with the content shown.
        EXPECT_EQ(s->group->selected, Value(c.opens ? c.tab : 1)) << "the group follows the shown tab";
        EXPECT_EQ(component::shownPopups().size(), popups + (c.opens ? 0 : 1));
        if (!c.opens) {
            EXPECT_EQ(component::shownPopups().back()->text(), stadium::kUpgradeLocked);
        }
        s->tapTab(1);
        EXPECT_TRUE(s->tabShown(1));
        EXPECT_TRUE(s->layout.node("bt_switch_stadium_4")->grey());
        s->tapTab(4);
        EXPECT_FALSE(s->tabShown(4)) << "the fourth tab does nothing";
        s->hide();
        // Gives the hidden stadium time to go before the next round opens another one.
        advance(1);
    }
}

TEST_F(StadiumTest, SkillRowsStandInSkillOrderAndOpenTheirGamesOnTheTabsChildAgent) {
    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->memberShown("bg_stadium_1_unselected"));
    EXPECT_EQ(component::textIn(s->layout, "font_stadium_card"), "3/80");
    // The counter shows the 5000 that SetUp gave the account.
    EXPECT_EQ(s->header.gold()->gold(), "5000");

    tapCard(s, 33);
    // Card 33 has two passive skills, one with a game and one without, so a single card covers
    // both kinds of row.
    ASSERT_EQ(s->role->selected->uuid(), 33);
    EXPECT_FALSE(s->memberShown("bg_stadium_1_unselected"));
    EXPECT_EQ(skillIds(s), (std::vector<std::int64_t>{10003, 10004})) << "ascending, whatever the record's order";
    EXPECT_TRUE(s->role->skillRows[0]->shown("frame_stadium_1_1"));
    // Skill rows use the experience bar numbered 0, while the formation rows use the one numbered
    // 1; only one of the two may show.
    EXPECT_TRUE(s->role->skillRows[0]->shown("frame_framestadium_exp_0_f"));
    EXPECT_FALSE(s->role->skillRows[0]->shown("frame_framestadium_exp_1_f"));
    EXPECT_EQ(s->role->skillRows[1]->levelText(), "Lv.2");
    EXPECT_EQ(s->role->skillRows[0]->detailText().rfind("发动率：", 0), 0u) << s->role->skillRows[0]->detailText();
    // Skill 10004 has no game and so no icon. The loop asks each symbol whose name starts with the
    // icon prefix, so no number has to be listed here.
    for (const auto& [name, w] : s->role->skillRows[1]->symbols)
        if (name.rfind("frame_stadium_1_", 0) == 0) {
            EXPECT_FALSE(s->role->skillRows[1]->shown(name)) << name;
        }
    // A skill without a game opens nothing.
    tapRow(s->role->skillRows[1]);
    EXPECT_FALSE(velmora::clubGames::shotGame::current());

    // skillBuilds counts the builds of the skill rows. An unchanged count shows that nothing was
    // rebuilt, which equal rows alone would not prove.
    int builds = s->role->skillBuilds;
    tapCard(s, 33);
    EXPECT_EQ(s->role->skillBuilds, builds) << "a second tap on the chosen footballer builds nothing";

    tapCard(s, 32);
    EXPECT_TRUE(s->role->skillRows.empty()) << "a card without passive skills has no rows";
    // The choice moves from one tile to the other, so at most one of these two is marked.
    EXPECT_FALSE(tile(s, 33)->selectState);
    EXPECT_TRUE(tile(s, 32)->selectState);

    tapCard(s, 31);
    // Card 31 has all five skills that open a game, which lets the loop below visit each game from
    // one card.
    ASSERT_EQ(skillIds(s), (std::vector<std::int64_t>{10002, 10003, 10006, 10007, 10008}));
    for (std::size_t k = 0; k < s->role->skillRows.size(); ++k) {
        auto row = s->role->skillRows[k];
        const auto* game = stadium::gameOf(row->data.sid);
        ASSERT_TRUE(game);
        EXPECT_TRUE(row->shown("frame_stadium_1_" + std::to_string(game->icon))) << game->screen;
        tapRow(row);
        auto opened = uiManager::registered(game->screen);
        ASSERT_TRUE(opened) << game->screen;
        auto screen = std::dynamic_pointer_cast<velmora::clubGames::GameScreen>(opened);
        ASSERT_TRUE(screen) << game->screen;
        EXPECT_EQ(screen->card->uuid(), 31) << game->screen;
        // The game screens hang under gamesAgent, itself a child of the agent the stadium runs on.
        // Pausing that child can therefore hold the games without stopping the stadium.
        EXPECT_EQ(screen->parentAgent, s->role->gamesAgent) << game->screen;
        EXPECT_EQ(s->role->gamesAgent->parent(), agent);
        screen->hide();
        // Each game is hidden before the next row is tapped, since an open game would lie over the
        // rows.
        frames(2);
    }
    EXPECT_TRUE(s->shownNow()) << "the stadium stays under the games";
}

TEST_F(StadiumTest, AShootingReportRedrawsTheSkillRowWithItsNewLevel) {
    auto s = open();
    ASSERT_TRUE(s);
    tapCard(s, 31);
    // The ids of card 31 are sorted, so index 1 is 10003, behind 10002.
    ASSERT_EQ(s->role->skillRows[1]->data.sid, 10003);
    EXPECT_EQ(s->role->skillRows[1]->levelText(), "Lv.2");
    int builds = s->role->skillBuilds;
    tapRow(s->role->skillRows[1]);
    auto g = velmora::clubGames::shotGame::current();
    ASSERT_TRUE(g);
    advance(2.8);
    g->tap(-208);  // a miss ends play at once
    advance(1);
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    // The redraw follows the report and the card's refresh some frames later, so the test waits
    // for the build count to rise before it reads the level. The row is then fetched anew through
    // skillRows, since a redraw replaces the rows.
    ASSERT_TRUE(runUntil([&] { return s->role->skillBuilds > builds; }));
    ASSERT_EQ(s->role->skillRows.size(), 5u);
    EXPECT_EQ(s->role->skillRows[1]->levelText(), "Lv.3") << "the card's refresh brought level 3";
    // The exit button is pressed only once the end panel has reached Ready; its coming into being,
    // awaited earlier, is not enough.
    ASSERT_TRUE(runUntil([&] { return g->panel->phase() == velmora::gamesActionEnd::GameEnd::Phase::Ready; }));
    g->panel->press("bt_gamessecond_exit");
    advance(1);
    EXPECT_TRUE(g->closed());
    EXPECT_TRUE(s->shownNow());
    EXPECT_EQ(s->role->selected->uuid(), 31);
}

TEST_F(StadiumTest, EachGamePlaysFromItsRowThroughItsReportAndEndPanelBackToTheStadium) {
    // Set before anything opens, this one reply serves the reports of all the games, so the loop
    // doesn't depend on how many replies the script holds.
    server().answer("train.minigame", clubtest::json(R"({"retval": {"currentLevel": 2, "currentExp": 30}})"));
    auto s = open();
    ASSERT_TRUE(s);
    tapCard(s, 31);
    for (const auto& game : stadium::skillGames()) {
        // The row is looked up again in each round, because the redraw after the previous game has
        // replaced the rows. The iterator is used only up to the tap, before the next redraw can
        // make it invalid.
        auto it = std::find_if(s->role->skillRows.begin(), s->role->skillRows.end(),
                               [&](const auto& r) { return r->data.sid == game.sid; });
        ASSERT_NE(it, s->role->skillRows.end()) << game.screen;
        int builds = s->role->skillBuilds;
        // Taken before the game starts, so that the later check means exactly one report for this
        // game, neither none nor two.
        int reports = server().count("train.minigame");
        tapRow(*it);
        auto g = std::dynamic_pointer_cast<velmora::clubGames::GameScreen>(uiManager::registered(game.screen));
        ASSERT_TRUE(g) << game.screen;
        advance(2.8);
        // The shooting games end at the first miss or goal conceded; the others end by themselves untouched.
        if (auto shot = velmora::clubGames::shotGame::current()) shot->tap(game.sid == 10002 ? 200 : -208);
        // The long limit is for the games that run to their own end without a touch.
        ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }, 3600)) << game.screen;
        EXPECT_EQ(server().count("train.minigame"), reports + 1) << game.screen;
        EXPECT_EQ(server().last("train.minigame")->body.get("id"), Value(game.sid)) << game.screen;
        ASSERT_TRUE(runUntil([&] { return s->role->skillBuilds > builds; })) << game.screen << ": the rows are redrawn";
        ASSERT_TRUE(runUntil([&] { return g->panel->phase() == velmora::gamesActionEnd::GameEnd::Phase::Ready; }));
        g->panel->press("bt_gamessecond_exit");
        advance(1);
        EXPECT_TRUE(g->closed()) << game.screen;
        EXPECT_TRUE(s->shownNow()) << game.screen;
        EXPECT_EQ(s->role->selected->uuid(), 31);
        EXPECT_EQ(s->role->skillRows.size(), 5u) << game.screen;
    }
}

TEST_F(StadiumTest, AHiddenTabDrawsItsRowsOverLaterFramesOrAtOnceWhenShown) {
    for (int tab : {2, 3}) {
        // Built by hand and not through open(), which would wait until all rows are drawn and so
        // miss the state this test is about.
        auto screen = uiManager::newUI(agent, Value::table(), Value("stadium"));
        ASSERT_TRUE(screen);
        screen->show({});
        auto s = stadium::current();
        ASSERT_TRUE(s);
        // Both tabs are viewed through their common base, so one set of checks serves both. The
        // cast on one branch gives the two sides of the choice the same type.
        stadium::UpgradeTab& shown = tab == 2 ? static_cast<stadium::UpgradeTab&>(*s->form) : *s->tactics;
        std::size_t rows = tab == 2 ? 8 : 4;
        // The data is in, the drawing still waits.
        ASSERT_TRUE(runUntil([&] {
            // Stops in the short span between data and drawing: all details are there, 8 or 4 of
            // them, but drawn() is still false. If the rows were drawn as soon as the data came,
            // this wait would fail.
            return (tab == 2 ? s->form->details.size() == 8 : s->tactics->details.size() == 4) && !shown.drawn();
        })) << tab;
        EXPECT_LT(shown.rows.size(), rows) << tab;
        // Showing the tab can't wait for later frames, so the tap has to finish the drawing
        // itself. The checks follow without a single frame in between.
        s->tapTab(tab);
        ASSERT_TRUE(s->tabShown(tab));
        EXPECT_TRUE(shown.drawn()) << tab;
        EXPECT_EQ(shown.rows.size(), rows) << tab;
        EXPECT_TRUE(tab == 2 ? bool(s->form->tile) : bool(s->tactics->tile)) << tab;
        // The second opening has the script's second tactics reply: 1001 at level 4.
        EXPECT_EQ(shown.price(), priceOf(tab == 2 ? 3 : 4)) << tab;
        for (const auto& [id, row] : shown.rows) {
            int index = tab == 2 ? velmora::formation::indexOf(id) : velmora::teamTiles::tacticIndex(id);
            // Both index functions count from 1, so the first row stands at 0 and the third at
            // twice the row height.
            EXPECT_EQ(row->rootNode->getNode()->position().y, double(index - 1) * component::kStadiumRowHeight) << id;
        }
        // The drawing that was spread over frames may still be pending after the tap; these frames
        // would let it add rows a second time.
        frames(10);
        EXPECT_EQ(shown.rows.size(), rows) << "no row is drawn twice";
        screen->hide();
        frames(2);
    }
}

TEST_F(StadiumTest, FormationUpgradesSpendTheOldPriceAndRefusalsChangeNothing) {
    auto s = open();
    ASSERT_TRUE(s);
    // A reference into the screen, valid while s holds it. The test can press this tab's start
    // button even though tab 1 is the one showing.
    auto& form = *s->form;
    // The rows stand in formation order, each with its own icon.
    for (std::size_t i = 0; i < velmora::formation::kIds.size(); ++i) {
        auto row = form.row(velmora::formation::kIds[i]);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->rootNode->getNode()->position().y, double(i) * component::kStadiumRowHeight);
        // i counts from 0 and the icons from 1, so the first formation shows icon 1.
        EXPECT_TRUE(row->shown("frame_stadium_2_" + std::to_string(i + 1)));
        EXPECT_TRUE(row->shown("frame_framestadium_exp_1_f"));
    }
    ASSERT_TRUE(form.tile);
    EXPECT_EQ(form.tile->formationId(), 433);
    EXPECT_EQ(form.row(433)->levelText(), "Lv.3");
    EXPECT_EQ(form.price(), priceOf(3));
    EXPECT_EQ(form.introduction(), velmora::formation_info::text(433).value_or(""));

    // Kept before the upgrade, because the price to pay is that of the old level: entry 3 is taken
    // off although the row then shows level 4 and the price of entry 4.
    long long gold = velmora::userInfo::getGold();
    ASSERT_TRUE(form.pressStart());
    ASSERT_TRUE(runUntil([&] { return form.row(433)->upgrading(); }));
    EXPECT_EQ(server().last("form.addformexp")->body.get("formid"), Value(433));
    EXPECT_EQ(velmora::userInfo::getGold(), gold - std::stoll(priceOf(3)));
    // The header's counter is checked apart from the account, as it is a text of its own that has
    // to follow the change.
    EXPECT_EQ(s->header.gold()->gold(), engine::numberText(double(gold - std::stoll(priceOf(3)))));
    EXPECT_EQ(form.row(433)->levelText(), "Lv.4");
    EXPECT_EQ(form.price(), priceOf(4));
    // The bar fills for 3 s and the glow comes after it, so both parts must pass before the row
    // stops counting as upgrading.
    advance(3 + 3);
    EXPECT_FALSE(form.row(433)->upgrading()) << "the block lifts when the glow has ended";

    // A message of the error table, then an error outside it: level, price and gold stay, nothing plays.
    for (int k = 0; k < 2; ++k) {
        gold = velmora::userInfo::getGold();
        ASSERT_TRUE(form.pressStart());
        // The successful upgrade was the first request, so the two refusals bring the count to 2
        // and then 3.
        ASSERT_TRUE(runUntil([&] { return server().count("form.addformexp") == 2 + k; }));
        // The count only tells that the request went out. These frames let the reply be handled,
        // so that a wrong change of level, price or gold would be visible by now.
        frames(20);
        EXPECT_FALSE(form.row(433)->upgrading()) << k;
        EXPECT_EQ(form.row(433)->levelText(), "Lv.4") << k;
        EXPECT_EQ(form.price(), priceOf(4)) << k;
        EXPECT_EQ(velmora::userInfo::getGold(), gold) << k;
        EXPECT_EQ(velmora::formation::getFormLv(433), 4) << k;
    }

    // Another formation's row shows its tile; a tap on the selected one builds nothing.
    s->tapTab(2);
    ASSERT_TRUE(s->tabShown(2));
    auto first = form.tile;
    tapRow(form.row(433));
    // Comparing the pointers shows that the very same tile stayed, not a new one with equal
    // content.
    EXPECT_EQ(form.tile, first);
    tapRow(form.row(442));
    EXPECT_EQ(form.tile->formationId(), 442);
    EXPECT_EQ(form.selected, 442);
    // The price follows the newly selected formation: 442 is priced by entry 1, while 433 stood at
    // entry 4.
    EXPECT_EQ(form.price(), priceOf(1));
}

TEST_F(StadiumTest, TacticUpgradesAskForTheTacticsAgainAndAFailedOnePlaysNothing) {
    auto s = open();
    ASSERT_TRUE(s);
    auto& tac = *s->tactics;
    ASSERT_TRUE(tac.tile);
    EXPECT_EQ(tac.tile->index, 1);
    EXPECT_EQ(tac.row(1001)->levelText(), "Lv.3");
    EXPECT_EQ(tac.price(), priceOf(3));
    EXPECT_EQ(tac.introduction(), velmora::tactical_info::text(1001).value_or(""));
    long long gold = velmora::userInfo::getGold();
    // Opening the stadium has already asked for the tactics, so the check is for one request more
    // than this and not for a fixed total.
    int asked = server().count("form.gettactics");
    ASSERT_TRUE(tac.pressStart());
    ASSERT_TRUE(runUntil([&] { return tac.row(1001)->upgrading(); }));
    EXPECT_EQ(server().last("form.addtacticsexp")->body.get("tid"), Value(1001));
    // The new level comes from fetching the tactics again after the upgrade, which is why the row,
    // the price and the tile agree on level 4.
    EXPECT_EQ(server().count("form.gettactics"), asked + 1);
    EXPECT_EQ(velmora::userInfo::getGold(), gold - std::stoll(priceOf(3)));
    EXPECT_EQ(tac.row(1001)->levelText(), "Lv.4");
    EXPECT_EQ(tac.price(), priceOf(4));
    EXPECT_EQ(tac.tile->args.lv, 4) << "the tile shows the fresh data";
    // Lets the first animation run out. Otherwise upgrading() could still be true from it when the
    // refused second attempt is checked.
    advance(6);

    ASSERT_TRUE(tac.pressStart());
    ASSERT_TRUE(runUntil([&] { return server().count("form.addtacticsexp") == 2; }));
    frames(20);
    EXPECT_FALSE(tac.row(1001)->upgrading());
    EXPECT_EQ(server().count("form.gettactics"), asked + 1) << "a refused upgrade asks for nothing";
    EXPECT_EQ(tac.price(), priceOf(4));
}

TEST_F(StadiumTest, TheUpgradeAnimationBlocksEveryTouchUntilItEnds) {
    auto s = open();
    ASSERT_TRUE(s);
    auto row = s->form->row(433);
    ASSERT_TRUE(s->form->pressStart());
    ASSERT_TRUE(runUntil([&] { return row->upgrading(); }));
    auto close = s->layout.node("bt_stadium_close");
    testsupport::tapNode(close);
    EXPECT_TRUE(s->shownNow()) << "the close button took no touch";
    advance(1.5);
    // Half of the 3 s have passed, so the bar should stand near 0.5; the wide limits leave room
    // for the frames the wait above took.
    EXPECT_GT(row->barValue(), 0.3);
    EXPECT_LT(row->barValue(), 0.7) << "the bar fills over 3 s";
    ASSERT_TRUE(runUntil([&] { return !row->upgrading(); }, 600));
    EXPECT_EQ(row->barValue(), 0) << "then empties for the glow";
    int refreshed = 0;
    // The listener writes to a local variable, so it is removed right after the tap and can't be
    // called once that variable is gone.
    auto id = velmora::eventCollection::evRefreshDailyQuest().add([&] { ++refreshed; });
    testsupport::tapNode(close);
    velmora::eventCollection::evRefreshDailyQuest().remove(id);
    EXPECT_FALSE(s->shownNow());
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(s->header.gold()) << "the gold counter went";
    // The card refresh no longer reaches the hidden stadium.
    int builds = s->role->skillBuilds;
    // Fired by hand, since no game report will do it here. A listener left behind by hiding would
    // rebuild the rows and raise the count.
    velmora::cards::evRefreshCardInfo().fire(card);
    EXPECT_EQ(s->role->skillBuilds, builds);
}

TEST_F(StadiumTest, TutorialHooksWaitForTheFirstCardAndTheFirstSkillRowAndHoldTheGames) {
    auto s = open();
    ASSERT_TRUE(s);
    auto waitCard = velmora::guideManager::getFunc("guidestadiumCallback");
    ASSERT_TRUE(waitCard);
    waitCard(velmora::guideManager::Next(), {});
    const auto& first = component::FootballerCardPage::tiles().at(1).begin()->second;
    // Picks a card that is certainly not the first one: 33, or 32 if 33 happens to be first.
    std::int64_t other = first->cardData->uuid() == 33 ? 32 : 33;
    tapCard(s, other);
    // The touch goes to an existing tile, so the empty selection shows the hook's filter at work
    // and not a missing card.
    EXPECT_FALSE(s->role->selected) << "only the first card takes touches";
    testsupport::tapNode(first->member("bt_role_button")->getNode());
    ASSERT_TRUE(s->role->selected);
    EXPECT_EQ(s->role->selected->uuid(), first->cardData->uuid());
    tapCard(s, other);
    EXPECT_EQ(s->role->selected->uuid(), other) << "the tap lifted the filter";

    EXPECT_TRUE(velmora::guideManager::hook("guideoneSelectionCallback"));
    auto stop = velmora::guideManager::hook("stoprtAgent");
    auto resume = velmora::guideManager::hook("resumeAgent");
    ASSERT_TRUE(stop && resume);
    // Stopping pauses only the agent of the games, so the end of a pause has to be asked for
    // through the other hook, as the next step does.
    stop();
    EXPECT_TRUE(s->role->gamesAgent->paused());
    resume();
    EXPECT_FALSE(s->role->gamesAgent->paused());
    velmora::guideManager::hook("guideStadiumDisableUinode")();
    EXPECT_TRUE(s->role->pager->disabled());
}

// ---- the prototype ----

TEST_F(StadiumTest, ThePrototypeDrawsItsRowsOnceAndOnlyScreenTargetsOpen) {
    // The seed is set before the screen is made, because its rows are drawn at random on creation;
    // the same seed gives the same rows in each run.
    eng().random().setSeed(7);
    auto made = uiManager::newUI(agent, Value(), Value("testStadium"));
    ASSERT_TRUE(made);
    auto p = velmora::prototypes::currentTestStadium();
    ASSERT_TRUE(p);
    // A copy and not a reference. The later check of tab 2 compares against these values, so rows
    // drawn anew on a tab change would show up as a difference.
    const auto rows = p->data;
    ASSERT_EQ(rows[0].size(), 5u);
    ASSERT_EQ(rows[1].size(), 8u);
    ASSERT_EQ(rows[2].size(), 4u);
    EXPECT_TRUE(rows[3].empty());
    for (int t = 0; t < 3; ++t)
        for (const auto& r : rows[std::size_t(t)]) {
            // These limits are inclusive and hold for each row of the three filled tabs, whatever
            // the seed.
            EXPECT_GE(r.level, 10);
            EXPECT_LE(r.level, 100);
            EXPECT_GE(r.exp, 100);
            EXPECT_LE(r.exp, 5000);
        }
    // The prototype's texts have a plain colon and a space, unlike the wide colon in the skill
    // rows of the real stadium.
    EXPECT_EQ(rows[0][0].detail.rfind("发动率: ", 0), 0u);
    EXPECT_EQ(rows[1][0].detail.rfind("领导力: ", 0), 0u);
    // The first tab is shown from the start, without a call to selectTab.
    ASSERT_EQ(p->rows.size(), 5u);
    EXPECT_EQ(p->rows[2]->data.mexp, velmora::prototypes::kProtoMexp);
    EXPECT_EQ(p->rows[2]->detailText(), rows[0][2].detail);

    p->selectTab(4);
    EXPECT_TRUE(p->rows.empty()) << "tab 4 is empty";
    p->selectTab(2);
    ASSERT_EQ(p->rows.size(), 8u);
    EXPECT_EQ(p->rows[7]->levelText(), "Lv." + std::to_string(rows[1][7].level)) << "the same values again";
    EXPECT_EQ(velmora::prototypes::protoTarget(2, 2).list.size(), 8u);
    // The size of the stack before the taps is the measure: a row with a list or without a target
    // must leave it as it is, while a screen target adds to it.
    std::size_t opened = uiManager::stack().size();
    for (int row : {1, 2, 3, 8}) p->rowTapped(row);
    p->selectTab(3);
    for (int row : {1, 2, 3, 4}) p->rowTapped(row);
    EXPECT_EQ(uiManager::stack().size(), opened) << "lists and rows without a target open nothing";
    p->selectTab(1);
    // Rows count from 1 in rowTapped but from 0 in the rows vector, so this is the row at index 3.
    p->rowTapped(4);
    auto sprint = uiManager::registered("speedtrain");
    ASSERT_TRUE(sprint) << "tab 1's row 4 is the sprint";
    sprint->hide();

    // The two tiles arrive some frames after the screen is made, so they are waited for separately
    // from the rows.
    ASSERT_TRUE(runUntil([&] { return p->formTile && p->tacticTile; }));
    EXPECT_EQ(p->formTile->formationId(), 433);
    EXPECT_EQ(p->tacticTile->index, 1);
    EXPECT_TRUE(p->shown());
    // tryShow switches between hidden and shown, so calling it twice leads back to the start. The
    // close button then hides the screen for good in this test.
    p->tryShow();
    EXPECT_FALSE(p->shown());
    p->tryShow();
    EXPECT_TRUE(p->shown());
    ASSERT_TRUE(component::fireTap(p->layout.selectors, "bt_stadium_close"));
    EXPECT_FALSE(p->shown());
}

}  // namespace
