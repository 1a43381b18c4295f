// The three games no route opens (the header, bicycle-kick and juggling
// drills) and their upright timing bar, each opened by its screen name and
// played to its report against the developer script's "train.minigame".

#include <gtest/gtest.h>

#include <cmath>

#include "MiniGamesFixture.hpp"
#include "engine/Engine.hpp"
#include "scripts/actions/games/gamesActionEnd.hpp"
#include "scripts/ui/clubGames/TimingBar.hpp"
#include "scripts/ui/clubGames/headertrain.hpp"
#include "scripts/ui/clubGames/regulartrain.hpp"
#include "scripts/ui/clubGames/sceneManager.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
namespace cg = velmora::clubGames;
// The length of one frame; stepUntil turns seconds into frames with the same 60, so the two must
// change together.
constexpr double kDt = 1.0 / 60.0;

// Opens a game by its screen name, steps it frame by frame and taps its bar; the games' public
// fields are read directly, and the test server's counts and last request show what was reported.
class UnopenedGamesTest : public minigames::MiniGamesTest {
protected:
    void SetUp() override {
        MiniGamesTest::SetUp();
        if (HasFatalFailure()) return;
        server().loadScript(fixture("developer.json"));
        // With a fixed seed, whatever the games draw from the engine's generator comes out the
        // same in every run.
        engine::Engine::get().random().setSeed(36);
    }
    // Gives null when the name makes no screen or one of another class, so callers assert on it
    // before use. The card goes to show() as its one argument; without it the argument list is
    // empty, which is not the same as passing a nil.
    template <class T>
    std::shared_ptr<T> open(const char* screen, bool withCard = false) {
        auto s = std::dynamic_pointer_cast<T>(velmora::uiManager::newUI(agent, Value(), Value(screen)));
        if (s)
            s->show(withCard ? engine::Values{Value(std::make_shared<velmora::component::CardValue>(card))}
                             : engine::Values{});
        return s;
    }
    // Steps until the condition holds or the seconds have gone.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        // The condition is read before each frame, so one that already holds steps nothing; 4
        // seconds allow 240 frames.
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            frames(1, kDt);
        }
        // The last frame may have met the condition after the loop's last look.
        return done();
    }
    // Without a card the end panel shows no card tile and fills the bar from 0.
    static void expectCardlessPanel(const velmora::gamesActionEnd::GameEndPtr& panel) {
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->card);
        EXPECT_EQ(panel->barFrom, 0);
        auto frame = panel->layout.symbols.at("frame_gamessecond_card")->getNode();
        EXPECT_TRUE(frame->children().empty());
    }
};

TEST_F(UnopenedGamesTest, TimingBarHearsItsButtonAndMovesItsMarker) {
    auto holder = velmora::component::buildOnOwnStage(agent, cg::kCrossLayout, {});
    int touches = 0;
    auto bar = cg::TimingBar::newWith(agent, holder.member("frame_games_3_content"), true, [&] { ++touches; });
    ASSERT_TRUE(bar->getFootball());
    ASSERT_TRUE(bar->getBottom());
    EXPECT_EQ(bar->getBottom()->position().y, 0) << "the marker's zero is the bar's bottom";
    tap(bar->layout.node("bt_games_4_football"));
    tap(bar->layout.node("bt_games_4_football"));
    EXPECT_EQ(touches, 2);
    bar->setBallPosition(4, 390);
    EXPECT_EQ(bar->getFootball()->position().y, 390);
    EXPECT_EQ(bar->getFootball()->position().x, 4);
    auto ball = bar->layout.node("frame_games_4_top_ball");
    bar->changeAction(true);
    // Fifteen frames are a quarter of a second, hence a quarter turn, pi / 2.
    frames(15, kDt);
    EXPECT_NEAR(ball->rotation(), std::numbers::pi / 2, 1e-6) << "a turn a second";
    bar->changeAction(false);
    frames(15, kDt);
    EXPECT_NEAR(ball->rotation(), std::numbers::pi / 2, 1e-6);
    // The perfect effect plays on the bar and goes at its end.
    auto root = bar->layout.rootNode->getNode();
    auto before = root->children().size();
    bar->showPerfect();
    EXPECT_EQ(root->children().size(), before + 1);
    frames(40, kDt);
    EXPECT_EQ(root->children().size(), before);
    cg::TimingBar::setScore(holder.member("font_games_3_time"), 7);
    EXPECT_EQ(velmora::component::textIn(holder, "font_games_3_time"), "07");
    bar->remove();
    EXPECT_FALSE(bar->getFootball());
    EXPECT_FALSE(bar->button().made());
    // A bar without the spin flag never turns its ball.
    auto still = cg::TimingBar::newWith(agent, holder.member("frame_games_3_content"), false, {});
    still->changeAction(true);
    frames(10, kDt);
    EXPECT_EQ(still->layout.node("frame_games_4_top_ball")->rotation(), 0);
}

// touchAt depends on the height alone, so no engine is set up. 330 itself is still Outside and
// Chance starts just above it, while 360 belongs to Sure and 430 no longer does: Chance is (330,
// 360), Sure is [360, 430).
TEST(CrossGames, WindowEdges) {
    struct Case {
        double y;
        cg::Touch touch;
    } cases[] = {{0, cg::Touch::Outside},    {330, cg::Touch::Outside}, {330.5, cg::Touch::Chance},
                 {359.9, cg::Touch::Chance}, {360, cg::Touch::Sure},    {429.9, cg::Touch::Sure},
                 {430, cg::Touch::Outside},  {500, cg::Touch::Outside}};
    for (const Case& c : cases) EXPECT_EQ(cg::touchAt(c.y), c.touch) << c.y;
}

// Both cross games are one class told apart by screen name; they differ here in the reported id
// and in the marker's travel. A hit moves on to the next cross, and the eighth ends the game.
TEST_F(UnopenedGamesTest, CrossGamesPlayEightSureHitsToGradeFour) {
    struct Case {
        const char* screen;
        int id;
        double travel;
    } cases[] = {{"headertrain", 10004, 430}, {"bicycletrain", 10005, 390}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        int sentBefore = server().count("train.minigame");
        auto g = open<cg::CrossTrain>(c.screen);
        ASSERT_TRUE(g);
        EXPECT_EQ(velmora::component::textOf(g->scoreText())->text(), "00");
        advance(2.8);  // the countdown
        for (int cross = 1; cross <= 8; ++cross) {
            ASSERT_EQ(g->cross, cross);
            // spot counts from 1 and the list from 0. It is read again for each cross, in case the
            // next comes from another spot.
            const cg::CrossSetup& s = g->setups[static_cast<std::size_t>(g->spot - 1)];
            auto marker = g->bar->getFootball();
            // The marker follows the ball toward the hit box, `travel` units over the way.
            ASSERT_TRUE(stepUntil([&] { return marker->position().y >= 365; }, 4)) << "cross " << cross;
            // A straight proportion of the way flown: with a travel of 430, a ball halfway from
            // ballX to hitX puts the marker at 215.
            double expected = (cg::ballRecord().x - s.ballX) * c.travel / (s.hitX() - s.ballX);
            EXPECT_NEAR(marker->position().y, expected, c.travel / 60);
            // Between 365 and 430 the touch is a Sure one, so the score below cannot hang on
            // chance.
            EXPECT_LT(marker->position().y, 430);
            tap(g->bar->layout.node("bt_games_4_football"));
            EXPECT_EQ(g->score, cross);
            // Put at the hit box, the ball has flown the shot for the tap's two frames.
            EXPECT_NEAR(cg::ballRecord().x, s.hitX() + 2 * s.ballShootX / 60, 0.5);
            tap(g->bar->layout.node("bt_games_4_football"));
            EXPECT_EQ(g->score, cross) << "only the first touch of a cross counts";
            if (cross < 8) {
                ASSERT_TRUE(stepUntil([&] { return g->cross == cross + 1; }, 4));
            }
        }
        EXPECT_EQ(velmora::component::textOf(g->scoreText())->text(), "08");
        ASSERT_TRUE(runUntil([&] { return server().count("train.minigame") == sentBefore + 1; }, 600));
        EXPECT_EQ(sent("train.minigame", "id"), Value(c.id));
        EXPECT_EQ(sent("train.minigame", "result"), Value(4));
        EXPECT_TRUE(sent("train.minigame", "uuid").isNil()) << "no card was given";
        ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
        expectCardlessPanel(g->panel);
        g->hide();
    }
}

// One early touch is enough to lose: the marker at little over 100 is Outside the window, and the
// cross allows no second try.
TEST_F(UnopenedGamesTest, AnUnmetCrossEndsTheGameWithTheCardItWasGiven) {
    auto g = open<cg::CrossTrain>("headertrain", true);
    ASSERT_TRUE(g);
    advance(2.8);
    // A touch while the marker is still low spends the cross: it lands unmet.
    ASSERT_TRUE(stepUntil([&] { return g->bar->getFootball()->position().y > 100; }, 4));
    tap(g->bar->layout.node("bt_games_4_football"));
    EXPECT_EQ(g->score, 0);
    ASSERT_TRUE(stepUntil([&] { return g->over; }, 4));
    EXPECT_EQ(g->cross, 1);
    EXPECT_TRUE(g->barAgent->paused());
    ASSERT_TRUE(runUntil([&] { return server().count("train.minigame") == 1; }));
    EXPECT_EQ(sent("train.minigame", "result"), Value(1));
    EXPECT_EQ(sent("train.minigame", "uuid"), Value(static_cast<double>(minigames::kCard)));
}

// firstTouch is true while the cross still has its one touch. A tap in the countdown must leave it
// so, or the well-timed tap later would score nothing.
TEST_F(UnopenedGamesTest, TouchesBeforeTheCrossFliesDoNotSpendIt) {
    auto g = open<cg::CrossTrain>("bicycletrain");
    ASSERT_TRUE(g);
    tap(g->bar->layout.node("bt_games_4_football"));  // during the countdown
    advance(2.8);
    EXPECT_TRUE(g->firstTouch);
    ASSERT_TRUE(stepUntil([&] { return g->bar->getFootball()->position().y >= 365; }, 4));
    tap(g->bar->layout.node("bt_games_4_football"));
    EXPECT_EQ(g->score, 1);
}

TEST_F(UnopenedGamesTest, JugglingFallsOnThePhysicsWorldAndEndsAtTheFailDistance) {
    auto g = open<cg::RegularTrain>("regulartrain");
    ASSERT_TRUE(g);
    const auto& s = g->settings;
    EXPECT_EQ(g->target, 390);
    EXPECT_EQ(g->base, s.offset);
    advance(2.8);
    ASSERT_TRUE(g->listener) << "the world runs after the countdown";
    // A touch far from the target scores nothing and leaves the ball falling.
    EXPECT_GE(std::abs(g->distance), s.touchDis);
    tap(g->bar->layout.node("bt_games_4_football"));
    EXPECT_EQ(g->score, 0);
    // Untouched, the ball falls to the ground and the game ends at the fail distance.
    ASSERT_TRUE(stepUntil([&] { return g->over; }, 3));
    // The distance drops as the ball falls, and the 20 leaves room for one frame's overshoot.
    EXPECT_LE(g->distance, s.failDis);
    EXPECT_GT(g->distance, s.failDis - 20) << "it ends on the frame the marker reaches it";
    auto marker = g->bar->getFootball()->position().y;
    // The marker is worked out from the physics body, not from the drawn ball, whose height is
    // floored to whole units.
    EXPECT_NEAR(marker, s.synCoef * (g->ballBody->position().y - s.BallCoordY) + g->base, 1e-9);
    EXPECT_EQ(g->ball->position().y, std::floor(g->ballBody->position().y));
    ASSERT_TRUE(runUntil([&] { return server().count("train.minigame") == 1; }));
    EXPECT_EQ(sent("train.minigame", "id"), Value(10001));
    EXPECT_EQ(sent("train.minigame", "result"), Value(1));
    EXPECT_TRUE(sent("train.minigame", "uuid").isNil());
    ASSERT_TRUE(runUntil([&] { return g->panel != nullptr; }));
    expectCardlessPanel(g->panel);
}

// The game is hidden after 1 of the countdown's 2.8 seconds and time runs on to 4, well past the
// moment the world would have started. A countdown that outlived the screen would show as a
// listener or a running world.
TEST_F(UnopenedGamesTest, JugglingHiddenDuringTheCountdownNeverStarts) {
    auto g = open<cg::RegularTrain>("regulartrain");
    ASSERT_TRUE(g);
    advance(1);
    g->hide();
    advance(3);
    EXPECT_FALSE(g->listener);
    EXPECT_FALSE(g->world->running());
    EXPECT_EQ(lastMusic(), std::string(velmora::clubGames::kMainMusic) + " loop 1");
}

TEST_F(UnopenedGamesTest, JugglingTwentyGoodTouchesEndsWithGradeFour) {
    auto g = open<cg::RegularTrain>("regulartrain");
    ASSERT_TRUE(g);
    const auto& s = g->settings;
    advance(2.8);
    for (int n = 1; n <= cg::RegularTrain::kMaxNumber; ++n) {
        // Half of touchDis leaves room for the ball to move while the tap is handled.
        ASSERT_TRUE(stepUntil([&] { return std::abs(g->distance) < s.touchDis / 2; }, 4)) << "touch " << n;
        double before = g->ballBody->velocity().y;
        // y grows downward, so falling is a positive speed and a kick a negative one.
        EXPECT_GT(before, 0) << "falling";
        tap(g->bar->layout.node("bt_games_4_football"));
        ASSERT_EQ(g->score, n);
        EXPECT_LT(g->ballBody->velocity().y, 0) << "kicked up";
        // ballSpeed less 100 to 200, then the tap's two frames of gravity.
        double fall = 2 * s.gravity / 60;
        // The speed has to lie between ballSpeed - 200 + fall and ballSpeed - 100 + fall, give or
        // take 0.5; how fast the ball fell before the kick plays no part.
        EXPECT_LE(g->ballBody->velocity().y, s.ballSpeed - 100 + fall + 0.5);
        EXPECT_GE(g->ballBody->velocity().y, s.ballSpeed - 200 + fall - 0.5);
        tap(g->bar->layout.node("bt_games_4_football"));
        ASSERT_EQ(g->score, n) << "one touch of the ball scores once";
        if (n < cg::RegularTrain::kMaxNumber) {
            // The ball must get farther than kClearDis from the target before another touch is
            // tried, so the loop waits for that before it looks for the next fall.
            ASSERT_TRUE(stepUntil([&] { return std::abs(g->distance) > cg::RegularTrain::kClearDis; }, 2));
        }
    }
    ASSERT_TRUE(stepUntil([&] { return g->over; }, 1));
    EXPECT_EQ(velmora::component::textOf(g->layout.symbols.at("font_games_4_time"))->text(), "20");
    ASSERT_TRUE(runUntil([&] { return server().count("train.minigame") == 1; }));
    EXPECT_EQ(sent("train.minigame", "result"), Value(4));
}

}  // namespace
