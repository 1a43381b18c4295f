// The arena and the ranking as the player sees them: the arena with its five
// opponents and the news box, the ranking of twenty rows opened on the arena
// tab, and the honours screen with its achievements, on both backends against
// the same goldens. Replies come from
// tests/fixtures/matchroad.json with tests/fixtures/arena.json over it,
// without a server; the generator is seeded, so the news and the made-up
// powers are the same on every run.

#include <gtest/gtest.h>

#include "ScriptedRenderFixture.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;

class ArenaRender : public testsupport::ScriptedRender {
protected:
    void SetUp() override {
        ScriptedRender::SetUp();
        eng().random().setSeed(11);
        eng().setDeviceClock([] { return 100000; });
        startWith({"matchroad.json", "arena.json"});
    }
};

TEST_P(ArenaRender, TheArenaWithFiveOpponentsAndItsNewsMatchesGolden) {
    auto arena = velmora::uiManager::newUI(host, Value(), Value("arena"));
    arena->show({});
    advance(1);
    shot("arena");
}

TEST_P(ArenaRender, TheRankingOfTwentyRowsMatchesGolden) {
    auto rank = velmora::uiManager::newUI(host, Value(), Value("rank"));
    rank->show({Value(2)});
    advance(1);
    shot("arena_ranking");
}

TEST_P(ArenaRender, TheHonoursPanelsOnceInAndTheAchievementsMatchGoldens) {
    auto honours = velmora::uiManager::newUI(host, Value(), Value("memorial"));
    honours->show({});
    advance(1);
    shot("honours");
    honours->hide();
    advance(1);
    auto achievements = velmora::uiManager::newUI(host, Value(), Value("achievement"));
    achievements->show({});
    advance(2.5);  // the bar's fill is over
    shot("achievements");
}

INSTANTIATE_TEST_SUITE_P(Backends, ArenaRender,
                         ::testing::Values(testsupport::Backend::GL, testsupport::Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
