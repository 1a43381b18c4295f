// The frame every mini-game's play runs in: the grades, the countdown, the
// end panel (texts, experience bar, readiness, the first tap) and the report.

#include <gtest/gtest.h>

#include "CardFixtures.hpp"
#include "MiniGamesFixture.hpp"
#include "kilnplugins/barProgress.hpp"
#include "scripts/actions/games/gamesActionEnd.hpp"
#include "scripts/actions/games/gamesActionStart.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/train.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "settings/actions/games/gamesResult.hpp"

namespace {

using engine::Value;
using minigames::MiniGamesTest;
using velmora::gamesActionEnd::GameEnd;
namespace gamesResult = velmora::gamesResult;

// Each row runs from the first whole score of a band to its last. Games 10003, 10002, 10007 and
// 10006 grade higher scores better, while 10008 runs the other way: 5 earns grade 4 and 8 earns
// grade 1.
TEST(MiniGameGrades, BandsOfTheFiveStadiumGames) {
    struct Band {
        int game;
        double from, to;
        int grade;
    } bands[] = {{10003, 0, 3, 1},  {10003, 4, 6, 2},   {10003, 7, 9, 3},   {10003, 10, 10, 4}, {10002, 0, 3, 1},
                 {10002, 4, 6, 2},  {10002, 7, 9, 3},   {10002, 10, 10, 4}, {10007, 0, 4, 1},   {10007, 5, 8, 2},
                 {10007, 9, 12, 3}, {10007, 13, 16, 4}, {10006, 0, 2, 1},   {10006, 3, 3, 2},   {10006, 4, 4, 3},
                 {10006, 5, 5, 4},  {10008, 4, 5, 4},   {10008, 6, 6, 3},   {10008, 7, 7, 2},   {10008, 8, 10, 1}};
    for (const Band& b : bands)
        for (double s = b.from; s <= b.to; ++s)
            EXPECT_EQ(gamesResult::conversionResult(b.game, s), b.grade) << b.game << " " << s;
    // The loop above only steps through whole numbers. A fraction just past 7 already drops from
    // grade 2 to 1, so the score must not be rounded or truncated before it is graded.
    EXPECT_EQ(gamesResult::conversionResult(10008, 7.1), 1);
    int stadium = 0;
    for (const auto& g : gamesResult::games()) stadium += g.stadium;
    EXPECT_EQ(stadium, 5);
    EXPECT_STREQ(gamesResult::find(10008)->screen, "speedtrain");
    // An unknown id gives an empty result, so a caller has to test it before reading through it as
    // the line above does.
    EXPECT_FALSE(gamesResult::find(10009));
}

TEST(MiniGameGrades, CountTextInColour) {
    // The count follows the colour code with nothing between them: score 7 ends in ae007 and score
    // 6 in ae006, so the last digit is the score and not part of the colour.
    EXPECT_EQ(velmora::gamesActionEnd::countText(10003, 7), "成功射门|cffffae007|cffffffff个");
    EXPECT_EQ(velmora::gamesActionEnd::countText(10008, 6), "成功速度|cffffae006|cffffffff个");
    EXPECT_EQ(velmora::gamesActionEnd::gradeAction(1), "assess_d");
    EXPECT_EQ(velmora::gamesActionEnd::gradeAction(4), "assess_sss");
}

TEST_F(MiniGamesTest, CountdownCallsBackAfterItsLength) {
    int done = 0;
    auto start = velmora::gamesActionStart::run(agent);
    start->onGameStartAni([&] { ++done; });
    ASSERT_TRUE(start->countdownAgent());
    // The two advances bracket the length: nothing at 2.7 s, the callback by 2.8 s.
    advance(2.7);
    EXPECT_EQ(done, 0);
    advance(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(start->countdownAgent()) << "its layout and agent are gone";
    // Removing the agent it ran with during the countdown: no callback ever.
    auto other = agent->newAgent();
    // It shares the counter with the first countdown, so a late callback would raise done to 2.
    // The 1 s before the removal and the 3 s after it together outlast the 2.8 s measured above.
    velmora::gamesActionStart::run(other)->onGameStartAni([&] { ++done; });
    advance(1);
    other->remove();
    advance(3);
    EXPECT_EQ(done, 1);
}

// Builds the reply the panel reads. A negative level or an empty exp leaves its field out
// altogether, which is how the missing-field case below is made.
Value result(double level, std::optional<double> exp, int id, double score, int grade) {
    Value r = Value::table();
    if (level >= 0) r.set("currentLevel", level);
    if (exp) r.set("currentExp", *exp);
    r.set("id", id);
    r.set("score", score);
    r.set("result", grade);
    return r;
}

TEST_F(MiniGamesTest, EndPanelExperienceBarAndTexts) {
    // Card 31's shooting skill stands at level 2 with 40; a level needs 20 L² + 80 L + 100.
    struct Case {
        // Level and exp are the state after the game; from and to are the bar's fractions. Level 3
        // needs 180 + 240 + 100 = 520 and level 2 needs 80 + 160 + 100 = 340. Rising from 2 to 3
        // starts the bar at 0 and ends it at 20/520; staying at 2 starts it at the old 40/340.
        double level, exp;
        double from, to;
        std::string expText;
    } cases[] = {{3, 20, 0, 20.0 / 520, "20/520"}, {2, 120, 40.0 / 340, 120.0 / 340, "120/340"}};
    for (const Case& c : cases) {
        auto panel = velmora::gamesActionEnd::run(agent, card);
        panel->showEffect(result(c.level, c.exp, 10003, 7, 3), {}, {});
        EXPECT_DOUBLE_EQ(panel->barFrom, c.from);
        EXPECT_DOUBLE_EQ(panel->barTo, c.to);
        EXPECT_EQ(velmora::component::textOf(panel->layout.symbols.at("font_gamessecond_exp"))->text(), c.expText);
        EXPECT_EQ(velmora::component::textOf(panel->layout.symbols.at("font_gamessecond_1"))->text(),
                  "成功射门|cffffae007|cffffffff个");
        // barFrom and barTo are set as soon as the effect is shown, but the bar itself takes time
        // to get there, so its value is read only after 1.1 s.
        advance(1.1);
        auto bar = std::dynamic_pointer_cast<velmora::BarProgress>(panel->expBar->presentation());
        EXPECT_NEAR(bar->getValue(), c.to, 1e-9);
    }
    // Without currentLevel the card's level stands, with a warning.
    clearLog();
    auto panel = velmora::gamesActionEnd::run(agent, card);
    // The missing exp counts as 0, hence 0 of level 2's 340 below.
    panel->showEffect(result(-1, std::nullopt, 10003, 0, 1), {}, {});
    EXPECT_EQ(panel->level, 2);
    EXPECT_TRUE(logContains("currentLevel"));
    EXPECT_EQ(velmora::component::textOf(panel->layout.symbols.at("font_gamessecond_exp"))->text(), "0/340");
    // The panel asks for the card afresh.
    EXPECT_TRUE(runUntil([&] { return server().count("card.getInfo") >= 3; }));
}

TEST_F(MiniGamesTest, SkillWithoutUsableCoefficientsShowsTheBarFull) {
    cardfixtures::useDownloads();
    // With three zero coefficients the need is 0 at level 1, so 80 / 0 cannot serve as a fraction.
    // The bar goes to 1 instead, while the text still shows both raw numbers.
    cardfixtures::download("passskills/passskill_10002.json",
                           R"({"id": 10002, "skillName": "飞身扑救", "exp": [0, 0, 0], "propertyType": 1})");
    auto panel = velmora::gamesActionEnd::run(agent, card);
    panel->showEffect(result(1, 80, 10002, 4, 2), {}, {});
    EXPECT_EQ(panel->need, 0);
    EXPECT_EQ(panel->barTo, 1);
    EXPECT_EQ(velmora::component::textOf(panel->layout.symbols.at("font_gamessecond_exp"))->text(), "80/0");
    EXPECT_EQ(velmora::gamesActionEnd::needOf(10009, 1), 0) << "an unknown skill needs nothing";
}

TEST_F(MiniGamesTest, TapsCountOnlyOnceTheEntryHasEnded) {
    int exits = 0, again = 0;
    auto panel = velmora::gamesActionEnd::run(agent, card);
    panel->showEffect(
        result(3, 20, 10003, 7, 3), [&] { ++exits; }, [&] { ++again; });
    advance(0.5);
    // Presses during the entry are dropped, not kept for later: exits is still 0 at the end, and
    // again counts only the press made after the panel is ready.
    panel->press("bt_gamessecond_exit");
    panel->press("bt_gamessecond_once");
    EXPECT_EQ(panel->phase(), GameEnd::Phase::NotReady);
    advance(0.6);
    ASSERT_EQ(panel->phase(), GameEnd::Phase::Ready);
    // The first press in Ready decides. It moves the panel to Closing, so the exit press right
    // after it has no effect, and the chosen callback is checked once the panel has been removed.
    panel->press("bt_gamessecond_once");
    panel->press("bt_gamessecond_exit");
    EXPECT_EQ(panel->phase(), GameEnd::Phase::Closing);
    advance(1);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(panel->phase(), GameEnd::Phase::Removed);
    EXPECT_FALSE(panel->layout.root);
}

TEST_F(MiniGamesTest, TutorialHookActsAsExitWhenReady) {
    int exits = 0;
    auto panel = velmora::gamesActionEnd::run(agent, card);
    panel->showEffect(result(3, 20, 10003, 7, 3), [&] { ++exits; }, {});
    auto hook = velmora::guideManager::hook(velmora::gamesActionEnd::kHook);
    ASSERT_TRUE(hook);
    // Had this early call counted as an exit, the panel would already be closing. The single exit
    // expected at the end comes from the second call, made after 1.1 s when the panel is ready.
    hook();  // not ready yet: the continuation only
    advance(1.1);
    velmora::guideManager::hook(velmora::gamesActionEnd::kHook)();
    advance(1);
    EXPECT_EQ(exits, 1);
}

TEST_F(MiniGamesTest, ReportSendsTheGradeAndHandsTheResultOrTheError) {
    std::vector<std::pair<bool, Value>> got;
    // Waits for exactly one entry in got, so got must be emptied before each further call. A
    // failed ASSERT leaves only this lambda, not the test.
    auto send = [&](double score) {
        velmora::train::miniGameResult(
            [&](const velmora::Error& e, const Value& r) {
                got.push_back({bool(e), r});
            },
            10003, score, Value(31));
        ASSERT_TRUE(runUntil([&] { return got.size() == 1; }));
    };
    send(7);
    // The caller passes the score 7, but the request carries the grade: 7 lies in the 7 to 9 band
    // of game 10003, which is 3.
    EXPECT_EQ(sent("train.minigame", "result"), Value(3));
    EXPECT_EQ(sent("train.minigame", "uuid"), Value(31));
    EXPECT_FALSE(got[0].first);
    EXPECT_EQ(got[0].second.get("currentLevel"), Value(3));
    EXPECT_EQ(got[0].second.get("score"), Value(7));
    // Three more reports step through the server's next replies. Clearing before each send leaves
    // only the last one in got, and that is the one checked.
    for (int k = 0; k < 3; ++k) {
        got.clear();
        send(0);
    }
    EXPECT_TRUE(got[0].first) << "the last reply is an unknown error";
}

}  // namespace
