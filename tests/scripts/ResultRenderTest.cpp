// The result screen as the player sees it after the campaign sample has
// been played headless, offline: no reward came, the clubs, score,
// statistics and scorers show, with the win banner and its stars.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/core/headlessMatch.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/balance.hpp"
#include "scripts/ui/ingame.hpp"
#include "settings/offlinebattle.hpp"
#include "support/GoldenImage.hpp"
#include "support/RenderFixture.hpp"

namespace {

using engine::Value;
namespace m = velmora::match;

class ResultRender : public testsupport::RenderFixture {};

TEST_F(ResultRender, AfterTheCampaignSampleMatchesGolden) {
    velmora::sysfonts::load();
    velmora::global::load();
    // The screen alone: the fixture's tutorial map would start guide 6 over it.
    velmora::debugcfg::current().guide = false;
    // The account of the start-of-game fixture, answered without a server.
    Value answers = clubtest::fixtureJson("startgame.json").get("answers");
    velmora::netHelper::setTransport(
        [answers](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
            Value a = answers.get(Value(cmd));
            reply(a.isNil() ? engine::json::parse(R"({"err": 21002})") : a);
        });
    bool loaded = false;
    velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
    frames(2);
    ASSERT_TRUE(loaded);

    auto input = std::make_shared<m::MatchInput>(
        m::readMatchInput(velmora::samples::run("settings.offlinebattle"), "settings.offlinebattle"));
    velmora::level::setPVData(input);
    m::HeadlessResult played =
        m::runHeadlessMatch(*input, 5, m::MatchDebug::desktop(), m::SkillPolicy::never(), 1.0 / 60);
    ASSERT_TRUE(played.balanced);
    ASSERT_FALSE(played.balance.withReward) << "nothing answers the report offline";

    velmora::director::load(Value(velmora::balance::kModule), velmora::ingame::recordsValue(played.balance.records),
                            Value(), Value());
    eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    advance(2.5);  // the entrance, the bars and the experience bar have run
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "result_screen"));
}

}  // namespace
