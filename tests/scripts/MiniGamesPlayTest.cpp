// The mini-games played against the scripted server: zones, windows and
// draws, the speed rises, the pauses, the end of play, the report and the
// end panel, closing at any time, and once more.

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "MiniGamesFixture.hpp"
#include "engine/Random.hpp"
#include "scripts/ui/clubGames/roulettetrain.hpp"
#include "scripts/ui/clubGames/shotGame.hpp"
#include "scripts/ui/clubGames/speedtrain.hpp"
#include "scripts/ui/clubGames/stealtrain.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"
#include "settings/actions/games/gamesResult.hpp"

namespace {

using engine::Value;
using minigames::MiniGamesTest;
namespace shot = velmora::clubGames::shotGame;
namespace sprint = velmora::clubGames::speedtrain;
namespace dribble = velmora::clubGames::roulettetrain;
namespace tackle = velmora::clubGames::stealtrain;
using Phase = velmora::gamesActionEnd::GameEnd::Phase;

// Both limits belong to the inner zone and the sign does not matter: 42 and -42 are still Sure
// while 42.5 is Even, and 126 is still Even while 126.5 is a Miss. Moving a limit in the game
// breaks the pair of cases on either side of it.
TEST(ShotZones, BoundariesOfTheCursor) {
    struct Case {
        double x;
        shot::Zone zone;
    } cases[] = {{0, shot::Zone::Sure},     {42, shot::Zone::Sure},  {-42, shot::Zone::Sure},
                 {42.5, shot::Zone::Even},  {126, shot::Zone::Even}, {-126, shot::Zone::Even},
                 {126.5, shot::Zone::Miss}, {208, shot::Zone::Miss}, {-208, shot::Zone::Miss}};
    for (const Case& c : cases) EXPECT_EQ(shot::zoneOf(c.x), c.zone) << c.x;
    // A goal flies past the dive; a miss goes into it.
    for (int d = 1; d <= 3; ++d) {
        // The dive is an offset from kKeeperX, so it is added to the keeper's place before the
        // comparison. With the draw fixed, a goal must land beyond the end of the dive and a miss
        // on the other side of the keeper's starting place, or picture and score would disagree.
        auto dive = shot::diveOf(d);
        EXPECT_GT(shot::goalTarget(d, 0).x, shot::kKeeperX + dive.dx) << d;
        EXPECT_LT(shot::missTarget(d, 0).x, shot::kKeeperX) << d;
    }
}

// Drives the shooting and the saving game, which are one class opened under two screen names,
// "kicktrain" and "savetrain".
class ShotGameTest : public MiniGamesTest {
protected:
    // newUI hands back a general screen, so the typed game is fetched through current() after
    // show().
    std::shared_ptr<shot::ShotGame> open(const char* name) {
        auto s = velmora::uiManager::newUI(agent, Value(), Value(name));
        s->show({Value(std::make_shared<velmora::component::CardValue>(card))});
        return shot::current();
    }
    // A tap at the cursor place, then the shot and what follows it played out.
    void shootAt(const std::shared_ptr<shot::ShotGame>& g, double x) {
        // The place is handed to tap() directly, so the outcome does not hang on where the moving
        // cursor happens to be. The second that follows covers the shot but not the 2 s pause
        // after it; a caller who wants another shot must advance 2 s more.
        g->tap(x);
        advance(1.0);
    }
    std::string scoreText(const std::shared_ptr<shot::ShotGame>& g) {
        return velmora::component::textOf(g->cursor->layout.member("font_games_1_time"))->text();
    }
};

// Walks one whole game: a tap too early, a sure goal at 10, a tap in the pause, a miss at -208,
// then the report. The score stays at 1 from the first goal on, and the report is checked against
// that.
TEST_F(ShotGameTest, GoalsRaiseTheSpeedAndAMissEndsPlay) {
    auto g = open("kicktrain");
    ASSERT_TRUE(g);
    EXPECT_EQ(scoreText(g), "00");
    g->tap(0);
    EXPECT_TRUE(g->shotAllowed) << "taps before the countdown has ended take no shot";
    EXPECT_FALSE(g->cursor->button().made());
    // The countdown takes about 2.75 s, so 2.8 s lands just inside play, with the button made and
    // the cursor moving.
    advance(2.8);
    EXPECT_EQ(g->score, 0);
    ASSERT_TRUE(g->cursor->button().made());
    EXPECT_TRUE(g->cursor->rotate);
    shootAt(g, 10);
    EXPECT_EQ(g->score, 1);
    EXPECT_EQ(scoreText(g), "01");
    EXPECT_EQ(g->lastTarget.x, shot::goalTarget(g->lastDraw, 0).x);
    // Each success multiplies the cursor speed by 1.1, so the starting 120 becomes 132 after one
    // goal.
    EXPECT_NEAR(g->cursor->speed, 132, 1e-9);
    // Zero lies in the sure zone, so had this tap been taken the score would have become 2.
    g->tap(0);  // during the 2 s pause: no shot
    EXPECT_EQ(g->score, 1);
    advance(2);
    EXPECT_TRUE(g->shotAllowed);
    shootAt(g, -208);
    EXPECT_EQ(g->score, 1);
    EXPECT_EQ(scoreText(g), "01") << "a miss leaves the score text";
    EXPECT_EQ(g->lastTarget.x, shot::missTarget(g->lastDraw, 0).x);
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    EXPECT_EQ(sent("train.minigame", "id"), Value(10003));
    // The report carries a grade and not the score itself. A score of 1 is sent as grade 1 here,
    // and so is a score of 0 in the saving game, while ten saves are sent as 4.
    EXPECT_EQ(sent("train.minigame", "result"), Value(1));
    EXPECT_EQ(sent("train.minigame", "uuid"), Value(31));
}

// The cursor place 100 lies between 42 and 126, where a random draw decides. A second generator
// with the same seed foretells that draw, which works as long as the game takes its even-zone draw
// first after the seed is set.
TEST_F(ShotGameTest, EvenZoneFollowsTheEnginesDraw) {
    auto g = open("kicktrain");
    advance(2.8);
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // A miss ends play, so the seeds after the first losing one are not tried.
        if (g->ended) break;
        engine::Random probe(seed);
        bool goal = probe.range(0, 1) == 1;
        int before = g->score;
        // Seeded right before the tap, so that nothing else can take a number from the shared
        // generator in between.
        eng().random().setSeed(seed);
        shootAt(g, 100);
        EXPECT_EQ(g->score, before + (goal ? 1 : 0)) << seed;
        advance(2);
    }
}

// In the saving game a success is a save, so the ball goes to the miss target, the reverse of the
// shooting game. Play ends after the tenth save without any failure.
TEST_F(ShotGameTest, TenSavesReportTenAndDivesAgreeWithTheBall) {
    auto g = open("savetrain");
    advance(2.8);
    for (int k = 0; k < 10; ++k) {
        shootAt(g, 0);
        EXPECT_EQ(g->lastTarget.x, shot::missTarget(g->lastDraw, 0).x) << "a save goes into the dive";
        advance(2);
    }
    EXPECT_EQ(g->score, 10);
    // Ten rises of a tenth each take 120 to about 311.2.
    EXPECT_NEAR(g->cursor->speed, 120 * std::pow(1.1, 10), 1e-6);
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    EXPECT_EQ(sent("train.minigame", "id"), Value(10002));
    EXPECT_EQ(sent("train.minigame", "result"), Value(4));
}

TEST_F(ShotGameTest, AGoalConcededOnTheFirstShotReportsZero) {
    auto g = open("savetrain");
    advance(2.8);
    // 200 is beyond 126, which in this game means the ball goes in and play is over with no save
    // made.
    shootAt(g, 200);
    EXPECT_EQ(g->lastTarget.x, shot::goalTarget(g->lastDraw, 0).x) << "a goal goes past the dive";
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    EXPECT_EQ(sent("train.minigame", "result"), Value(1));
}

// Closes the screen at the two moments when a timed step is still waiting: 1 s into the countdown,
// and in the pause after a goal. Each time 3 s are then played, long enough for the waiting step
// to have come due.
TEST_F(ShotGameTest, ClosingDuringTheCountdownOrThePauseStopsEverything) {
    auto g = open("kicktrain");
    advance(1);
    g->hide();
    advance(3);
    EXPECT_FALSE(g->cursor->button().made()) << "play never starts";
    EXPECT_FALSE(g->cursor->rotate);
    EXPECT_TRUE(g->sceneAgent->removed());

    auto h = open("kicktrain");
    advance(2.8);
    shootAt(h, 0);
    // Kept to compare after closing: the same keeper still standing there shows that no next shot
    // was set up.
    auto keeper = h->keeper;
    h->hide();
    advance(3);
    EXPECT_FALSE(h->shotAllowed) << "the next shot is never prepared";
    EXPECT_EQ(h->keeper, keeper);
    EXPECT_NE(lastMusic().find("music_main_mainui"), std::string::npos);
}

// Uses up the four scripted replies in order, so the number of reports sent so far decides what
// each game gets. Replies 1 and 2 bring the panel, from which the next game is started; replies 3
// and 4 are errors and leave the screen open without one.
TEST_F(ShotGameTest, FailedReportsShowNoPanelAndOnceMoreOpensAFreshGame) {
    // The first reply raises the level; once more opens a fresh game.
    auto g = open("kicktrain");
    advance(2.8);
    shootAt(g, 208);
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    // The panel needs this time to reach Ready before its button is pressed.
    advance(1.2);
    ASSERT_EQ(g->panel->phase(), Phase::Ready);
    g->panel->press("bt_gamessecond_once");
    advance(1);
    auto fresh = shot::current();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, g);
    EXPECT_TRUE(g->closed());
    EXPECT_EQ(fresh->score, 0);
    EXPECT_EQ(fresh->cursor->speed, 120);
    EXPECT_EQ(fresh->card, card);
    advance(2.8);
    // Second reply: no rise; then the table error and the unknown error show no panel.
    for (int reply = 2; reply <= 4; ++reply) {
        // Read anew on each turn, because every replay or reopening puts another game object in
        // place.
        auto game = shot::current();
        shootAt(game, 208);
        // The wait is on the server's count and not on the panel, since the two error replies
        // never bring one. The ten frames after it give the reply time to arrive.
        ASSERT_TRUE(runUntil([&] { return server().count("train.minigame") >= reply; }));
        frames(10);
        if (reply == 2) {
            ASSERT_TRUE(game->panel);
            advance(1.2);
            game->panel->press("bt_gamessecond_once");
            // One second for the fresh game to open and 2.8 s for its countdown, so the next turn
            // can shoot at once.
            advance(3.8);
            continue;
        }
        EXPECT_FALSE(game->panel) << reply;
        EXPECT_FALSE(game->closed()) << "the screen stays as play left it";
        ASSERT_TRUE(velmora::component::fireTap(game->cursor->layout.selectors, "bt_games_1_close"));
        EXPECT_TRUE(game->closed());
        if (reply == 3) {
            // Without a panel there is no button for once more, so the game for the fourth reply
            // is opened by hand.
            auto again = velmora::uiManager::newUI(agent, Value(), Value("kicktrain"));
            again->show({Value(std::make_shared<velmora::component::CardValue>(card))});
            advance(2.8);
        }
    }
}

// Drives the sprint, where holding raises a bar, letting go lowers it, and reaching either end, 0
// or 400, makes the runner fall.
class SprintTest : public MiniGamesTest {
protected:
    std::shared_ptr<sprint::SprintGame> open() {
        auto s = velmora::uiManager::newUI(agent, Value(), Value("speedtrain"));
        s->show({Value(std::make_shared<velmora::component::CardValue>(card))});
        return sprint::current();
    }
};

// Still running 1.2 s after the countdown and fallen at 1.3 s, which brackets the 1.25 s. A fall
// is scored as 10, and that score is reported as grade 1.
TEST_F(SprintTest, WithoutATouchHeFallsAfterOneAndAQuarterSeconds) {
    auto g = open();
    ASSERT_TRUE(g);
    advance(2.75 + 1.2);
    EXPECT_FALSE(g->fell);
    advance(0.1);
    EXPECT_TRUE(g->fell);
    EXPECT_EQ(g->value, 0);
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    EXPECT_EQ(sent("train.minigame", "id"), Value(10008));
    EXPECT_EQ(sent("train.minigame", "result"), Value(1));
    EXPECT_EQ(*g->score, 10);
}

TEST_F(SprintTest, HoldingPushesTheBarOverTheTop) {
    auto g = open();
    advance(2.8);
    g->press(true);
    double t = 0;
    while (!g->fell && t < 3) advance(1.0 / 60), t += 1.0 / 60;
    EXPECT_TRUE(g->fell);
    EXPECT_EQ(g->value, 400);
    // From 150 at 150 to 300 a second: between 0.83 and 1.67 s.
    EXPECT_GE(t, 250.0 / 300 - 0.02);
    // 250 is the way from 150 up to 400. The margin of 0.02 s is a little more than one 1/60 s
    // step of the loop above.
    EXPECT_LE(t, 250.0 / 150 + 0.02);
}

TEST_F(SprintTest, TheScoreIsTheWholeSecondsFromTheCountdownsEnd) {
    auto g = open();
    double opened = g->sceneAgent->time();
    while (!g->startTime) advance(1.0 / 60);
    EXPECT_NEAR(*g->startTime - opened, 2.75, 0.05) << "the clock starts when the countdown ends";
    // Holding while the bar is below 300 keeps him running near top speed.
    double t = 0;
    // Works as a simple regulator: hold below 300, let go from 300 up, which keeps the bar away
    // from both ends. The limit of 20 s stops the loop if the runner never arrives, and the check
    // for a score then fails.
    while (!g->score && t < 20) {
        g->press(g->value < 300);
        advance(1.0 / 60);
        t += 1.0 / 60;
    }
    ASSERT_TRUE(g->score);
    EXPECT_FALSE(g->fell);
    EXPECT_GE(t, 4) << "the bar cannot stay at 400, so the run takes at least 4 s";
    // The loop stops in the frame that sets the score, so the scene clock still shows the arrival
    // time. A run of 4.6 s would give 4.
    EXPECT_EQ(*g->score, std::floor(g->sceneAgent->time() - *g->startTime));
    EXPECT_EQ(g->runner->position().x, sprint::kEndX);
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    // The exact score depends on the run, so the expected grade is worked out from it with the
    // game's own conversion.
    EXPECT_EQ(sent("train.minigame", "result"), Value(*velmora::gamesResult::conversionResult(10008, *g->score)));
}

// The third scripted reply is an error. Here the screen closes itself and the main music returns,
// whereas the shooting game stays open after the same reply.
TEST_F(SprintTest, AReportWithoutAResultClosesTheSprint) {
    // Use up the two good replies.
    for (int k = 0; k < 2; ++k) {
        auto g = open();
        advance(2.75 + 1.5);
        ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
        g->hide();
    }
    auto g = open();
    advance(2.75 + 1.5);
    ASSERT_TRUE(runUntil([&] { return server().count("train.minigame") >= 3; }));
    ASSERT_TRUE(runUntil([&] { return g->closed(); }));
    EXPECT_FALSE(g->panel);
    EXPECT_NE(lastMusic().find("music_main_mainui"), std::string::npos);
}

// From 375 up to but not including 405 the defender is beaten even with draw 0. Between 350 and
// 375 the draw decides, so 360 beats him with 1 and fails with 0. Exactly 350 and exactly 405 are
// misses whatever is drawn.
TEST(DribbleWindow, EdgesAndTheEvenBand) {
    struct Case {
        double p;
        int draw;
        dribble::Tap tap;
    } cases[] = {{375, 0, dribble::Tap::Beaten}, {404.9, 0, dribble::Tap::Beaten}, {360, 1, dribble::Tap::Beaten},
                 {360, 0, dribble::Tap::Failed}, {350.1, 0, dribble::Tap::Failed}, {350, 1, dribble::Tap::Missed},
                 {405, 1, dribble::Tap::Missed}, {0, 1, dribble::Tap::Missed}};
    for (const Case& c : cases) EXPECT_EQ(dribble::tapOutcome(c.p, c.draw), c.tap) << c.p << " " << c.draw;
    EXPECT_EQ(dribble::defenders()[5].triggerX, 2000) << "nobody reaches the sixth row";
}

// The lower edge counts as a win here, unlike in dribbling, and the upper one does not: the window
// runs from 350 up to just below 435. A width of 357 gives a marker speed of about 209.4.
TEST(TackleWindow, EdgesAndMarkerSpeed) {
    EXPECT_TRUE(tackle::wins(350));
    EXPECT_FALSE(tackle::wins(349));
    EXPECT_TRUE(tackle::wins(434.9));
    EXPECT_FALSE(tackle::wins(435));
    EXPECT_NEAR(tackle::markerSpeed(357), 420 * 357 / 716.16, 1e-9);
}

// Serves the dribbling and the tackling game, which share the timing bar and the score label but
// have different tap methods.
class TimingGameTest : public MiniGamesTest {
protected:
    template <class Game>
    std::shared_ptr<Game> open(const char* name, std::shared_ptr<Game> (*current)()) {
        auto s = velmora::uiManager::newUI(agent, Value(), Value(name));
        s->show({Value(std::make_shared<velmora::component::CardValue>(card))});
        return current();
    }
    std::string label(const velmora::component::PopupLayout& l) {
        return velmora::component::textIn(l, "font_games_3_time");
    }
    // Taps when the marker is between `from` and `to`, `times` times, within `seconds`.
    template <class Game>
    int tapInWindow(const std::shared_ptr<Game>& g, double from, double to, int times, double seconds) {
        // Steps frame by frame and taps once for each pass of the marker. A window 20 wide cannot
        // be jumped over at 1/60 s a frame unless the marker moves faster than 1200 a second. If
        // the time runs out first, the lower count returned fails the caller's check.
        int tapped = 0;
        // Negative means the next entry into the window may tap; any other value means this pass
        // has had its tap.
        double armedAt = -1;
        for (double t = 0; t < seconds && tapped < times; t += 1.0 / 60) {
            double x = g->bar->getBallPos().x;
            if (g->bar->rateX && x >= from && x < to && armedAt < 0) {
                armedAt = x;
                // The branch has to be chosen at compile time, because both branches would
                // otherwise have to compile for either game.
                if constexpr (std::is_same_v<Game, dribble::DribbleGame>)
                    g->isSuccess(x);
                else
                    g->intercept(x);
                ++tapped;
            }
            // A marker back below the window has begun a new run, which allows the next tap.
            if (x < from) armedAt = -1;
            advance(1.0 / 60);
        }
        return tapped;
    }
};

TEST_F(TimingGameTest, DribblingWithoutATapScoresZero) {
    auto g = open<dribble::DribbleGame>("roulettetrain", dribble::current);
    ASSERT_TRUE(g);
    EXPECT_EQ(label(g->layout), "00") << "the layout's own text until a defender is beaten";
    // The countdown and then the whole run of the bar, which ends play when no tap has come.
    advance(2.75 + 2.1);
    EXPECT_TRUE(g->over);
    EXPECT_TRUE(g->failed);
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    EXPECT_EQ(sent("train.minigame", "id"), Value(10006));
    EXPECT_EQ(sent("train.minigame", "result"), Value(1));
    EXPECT_EQ(g->score(), 0);
}

TEST_F(TimingGameTest, DribblingPastFiveReadsZeroFive) {
    auto g = open<dribble::DribbleGame>("roulettetrain", dribble::current);
    advance(2.8);
    // The range 380 to 400 lies inside the band that wins whatever is drawn, so five taps mean
    // five beaten defenders.
    EXPECT_EQ(tapInWindow(g, 380, 400, 5, 20), 5);
    EXPECT_EQ(label(g->layout), "05");
    EXPECT_FALSE(g->bar->button().made());
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }, 1200));
    EXPECT_EQ(g->scene->getPosition(g->dribbler).x, dribble::kEndX);
    EXPECT_EQ(sent("train.minigame", "result"), Value(4));
}

TEST_F(TimingGameTest, DribblingMissFadesTheMarkerAndTheBarEndsTheRun) {
    auto g = open<dribble::DribbleGame>("roulettetrain", dribble::current);
    advance(2.8);
    // 100 is far outside the window. Play goes on until the bar reaches its end, whereas a failed
    // tackle ends play at once.
    g->isSuccess(100);
    EXPECT_FALSE(g->bar->button().made()) << "after a miss further taps do nothing";
    EXPECT_FALSE(g->over);
    advance(2.1);
    EXPECT_TRUE(g->over);
    ASSERT_TRUE(runUntil([&] { return server().count("train.minigame") >= 1; }));
    EXPECT_EQ(sent("train.minigame", "result"), Value(1));
}

TEST_F(TimingGameTest, TacklingEndsAtTheBarAndCapsAtSixteen) {
    auto g = open<tackle::TackleGame>("stealtrain", tackle::current);
    ASSERT_TRUE(g);
    advance(2.8);
    EXPECT_EQ(tapInWindow(g, 360, 400, 16, 60), 16);
    EXPECT_EQ(g->score, 16);
    EXPECT_EQ(g->runs, 17) << "the seventeenth attacker set off and was stopped";
    EXPECT_TRUE(g->over);
    // The speed has grown by 2 percent once for each of the 17 runs, not for the 16 tackles: 350
    // becomes about 490.
    EXPECT_NEAR(g->roleSpeed, 350 * std::pow(1.02, 17), 1e-6);
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    EXPECT_EQ(sent("train.minigame", "id"), Value(10007));
    EXPECT_EQ(sent("train.minigame", "result"), Value(4));
    EXPECT_EQ(label(g->layout), "16");
    // Once more replays in place: the same screen, from 00, with a new countdown.
    advance(1.2);
    g->panel->press("bt_gamessecond_once");
    advance(1);
    // The shooting game opens a new object for once more; this one resets itself, so the pointer
    // held by the test stays the current game.
    EXPECT_EQ(tackle::current(), g);
    EXPECT_EQ(g->score, 0);
    EXPECT_EQ(label(g->layout), "00");
    EXPECT_FALSE(g->bar->button().made());
    advance(2.8);
    EXPECT_TRUE(g->bar->button().made());
    // No tap: the bar's end stops the attacker short of the defender and 0 is reported.
    advance(2);
    EXPECT_TRUE(g->over);
    EXPECT_LT(g->scene->getPosition(g->attackers[0]).x, 0.5 * g->width());
    ASSERT_TRUE(runUntil([&] { return server().count("train.minigame") >= 2; }));
    EXPECT_EQ(sent("train.minigame", "result"), Value(1));
}

TEST_F(TimingGameTest, TacklingLowerEdgeEndsPlay) {
    auto g = open<tackle::TackleGame>("stealtrain", tackle::current);
    advance(2.8);
    // One below the lower edge of 350, the nearest whole place that loses.
    g->intercept(349);
    EXPECT_TRUE(g->over);
    EXPECT_EQ(g->score, 0);
    g->hide();
    EXPECT_TRUE(g->closed());
}

}  // namespace
