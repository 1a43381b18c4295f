// The match as drawn: the perspective pitch with its goals and both teams at
// kick-off, and the in-match display after half time.

#include <gtest/gtest.h>

#include "ScreenRenderFixture.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/director.hpp"
#include "scripts/core/Match.hpp"
#include "scripts/core/headlessPorts.hpp"
#include "scripts/scene/scene.hpp"
#include "support/GoldenImage.hpp"

namespace {

namespace m = velmora::match;
namespace sc = velmora::scene;
using engine::Value;

class MatchRender : public testsupport::ScreenRenderFixture {
protected:
    std::shared_ptr<sc::DrawnScene> enter() {
        sc::SceneOptions o;
        o.seed = 5;
        o.report = std::make_shared<m::UnansweredReport>();
        o.loadBalance = [](const m::BalanceArgs&) {};
        std::shared_ptr<sc::DrawnScene> s;
        auto input = sc::inputOf(engine::modules::run("settings.offlinebattle"));
        velmora::director::load(Value::function([&](std::span<const Value> args) {
            s = sc::DrawnScene::enter(args[0].as<engine::Agent>(), input, std::nullopt, o);
            return Value();
        }));
        return s;
    }
};

TEST_F(MatchRender, KickOffAndAfterHalfTimeMatchTheirGoldens) {
    auto s = enter();
    frames(1);  // laid out for the kick-off, before its cut-in covers the centre
    auto kickOff = renderer->screenshot();
    ASSERT_TRUE(kickOff);
    EXPECT_TRUE(testsupport::matchesGolden(*kickOff, "match_kickoff"));

    // Just after half time: the player still in red, the opponent's name and logo on the left.
    const std::string opponent = s->input().enemys.name;
    while (s->display()->textOf("font_ingame_leftname") != opponent && eng().time() < 200) frames(1);
    ASSERT_EQ(s->core().match().half, 2);
    frames(90);  // past the white flash of the second half's line-up
    auto second = renderer->screenshot();
    ASSERT_TRUE(second);
    EXPECT_TRUE(testsupport::matchesGolden(*second, "match_second_half"));
}

}  // namespace
