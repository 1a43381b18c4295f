// The award popup as the player sees it once its entrance has played: the
// packaged layout, three reward tiles on the grid with their icons and
// counts, and the star bursts running.

#include <gtest/gtest.h>

#include "engine/Json.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "support/GoldenImage.hpp"
#include "support/RenderFixture.hpp"

namespace {

namespace award = velmora::createShowAward;

class AwardRender : public testsupport::RenderFixture {};

TEST_F(AwardRender, PopupAfterItsEntranceMatchesGolden) {
    velmora::sysfonts::load();  // as the launcher does before any screen
    auto agent = eng().root()->newAgent();
    auto popup = award::create(agent, nullptr, engine::json::parse(R"({"gold": 500, "crystal": 20, "energy": 10})"));
    popup->initGetAwardInfo();
    bool entered = false;
    popup->playAwardAction([&] { entered = true; });
    eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    advance(1.0);
    frames(3);
    ASSERT_TRUE(entered);
    ASSERT_EQ(popup->awardList.size(), 3u);
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "award_popup"));
}

}  // namespace
