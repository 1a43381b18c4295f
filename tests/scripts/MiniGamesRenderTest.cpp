// The mini-games as the player sees them, on both backends against the same
// goldens: the shooting game at its first shot, the dribbling game at the
// first defender, and the end panel after a shooting score of 7.

#include <gtest/gtest.h>

#include "MiniGamesFixture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/ui/clubGames/roulettetrain.hpp"
#include "scripts/ui/clubGames/shotGame.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

using engine::Value;

class MiniGamesRender : public testsupport::BackendRenderOver<minigames::MiniGamesTest> {
protected:
    void SetUp() override {
        BackendRenderOver::SetUp();
        if (HasFatalFailure()) return;
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
    void open(const char* name) {
        auto s = velmora::uiManager::newUI(agent, Value(), Value(name));
        s->show({Value(std::make_shared<velmora::component::CardValue>(card))});
    }
    void expectGolden(const char* name) {
        frames(1);
        auto shot = renderer->screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(testsupport::matchesGolden(*shot, name));
    }
};

TEST_P(MiniGamesRender, TheShootingGameAtItsFirstShot) {
    open("kicktrain");
    advance(2.8, 1.0 / 30);
    auto g = velmora::clubGames::shotGame::current();
    ASSERT_TRUE(g);
    g->cursor->stopRotate();
    g->cursor->setCursorX(-30);
    g->tap(-30);
    advance(0.55, 1.0 / 30);  // the shooter has reached the ball, the keeper dives
    expectGolden("games_kick_first_shot");
}

TEST_P(MiniGamesRender, TheDribblingGameAtTheFirstDefender) {
    open("roulettetrain");
    advance(2.75 + 1.5, 1.0 / 30);  // the first defender has set off across the path
    auto g = velmora::clubGames::roulettetrain::current();
    ASSERT_TRUE(g && g->started[1]);
    expectGolden("games_dribble_first_defender");
}

TEST_P(MiniGamesRender, TheEndPanelAfterAShootingScoreOfSeven) {
    auto panel = velmora::gamesActionEnd::run(agent, card);
    Value r = Value::table();
    r.set("currentLevel", 3);
    r.set("currentExp", 20);
    r.set("id", 10003);
    r.set("score", 7);
    r.set("result", 3);
    panel->showEffect(r, {}, {});
    ASSERT_TRUE(runUntil([&] { return server().count("card.getInfo") >= 1; }));
    advance(1.5, 1.0 / 30);
    expectGolden("games_end_score_7");
}

INSTANTIATE_TEST_SUITE_P(Backends, MiniGamesRender,
                         ::testing::Values(testsupport::Backend::GL, testsupport::Backend::Software),
                         testsupport::BackendRenderOver<minigames::MiniGamesTest>::backendName);

}  // namespace
