// The arena and the ranking as the player sees them: the arena with its five
// opponents and the news box, and the ranking of twenty rows opened on the
// arena tab, on both backends against the same goldens. Replies come from
// tests/fixtures/matchroad.json with tests/fixtures/arena.json over it,
// without a server; the generator is seeded, so the news and the made-up
// powers are the same on every run.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/uiManager.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

using engine::Value;

class ArenaRender : public testsupport::BackendRenderFixture {
protected:
    void SetUp() override {
        BackendRenderFixture::SetUp();
        velmora::sysfonts::load();
        velmora::global::load();
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        eng().random().setSeed(11);
        eng().setDeviceClock([] { return 100000; });
        Value road = clubtest::fixtureJson("matchroad.json").get("answers");
        Value arena = clubtest::fixtureJson("arena.json").get("answers");
        velmora::netHelper::setTransport([road, arena](const std::string& cmd, const Value&,
                                                       velmora::netHelper::ReplyFn reply) {
            Value a = arena.get(Value(cmd));
            if (a.isNil()) a = road.get(Value(cmd));
            if (a.isTable() && !a.get(Value(1LL)).isNil()) a = a.get(Value(1LL));  // the first of a list
            reply(a.isNil() ? engine::json::parse(R"({"err": 21002})") : a);
        });
        bool loaded = false;
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        velmora::cards::updateCardList();
        frames(2);
        ASSERT_TRUE(loaded);
        velmora::director::loadWith(Value::function([this](std::span<const Value> args) {
                                        host = args[0].as<engine::Agent>();
                                        return Value();
                                    }),
                                    {});
    }
    void TearDown() override {
        velmora::netHelper::setTransport(nullptr);
        BackendRenderFixture::TearDown();
    }
    void shot(const char* golden) {
        auto image = renderer->screenshot();
        ASSERT_TRUE(image);
        EXPECT_TRUE(testsupport::matchesGolden(*image, golden));
    }
    engine::Agent::Ptr host;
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

INSTANTIATE_TEST_SUITE_P(Backends, ArenaRender,
                         ::testing::Values(testsupport::Backend::GL, testsupport::Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
