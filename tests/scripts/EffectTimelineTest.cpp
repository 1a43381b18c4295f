// What the shipped effect timelines do over their layouts, on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/actions/hubActions.hpp"

namespace {

class EffectTimelineTest : public testsupport::FrameworkFixture {
protected:
    velmora::SymbolNodes layout(const char* uri) {
        velmora::gameui::Symbols symbols;
        velmora::gameui::newCCB(agent, velmora::gameui::Father(), uri, &symbols);
        return velmora::gameui::symbolNodes(symbols);
    }
    // The sounds heard since `from`, each with the frame it was heard at.
    std::vector<std::string> heard(std::size_t from) {
        auto all = played();
        return {all.begin() + long(from), all.end()};
    }
};

TEST_F(EffectTimelineTest, TheCountdownTicksThreeTimesThenSoundsTheStartOnce) {
    auto nodes = layout("res://res/ui/Resources/stadium_games_action_first.ccb");
    std::size_t before = played().size();
    int ends = 0;
    velmora::effects::play(agent, "settings.actions.games.gamesstart", "gamesstart", nodes, [&] { ++ends; });
    const std::string tick = "res://res/sound/sound/sound_games_reciprocal.ogg";
    const std::string go = "res://res/sound/sound/sound_games_start.ogg";
    // When each sound comes, in seconds after the call, frames of 1/60 s.
    std::vector<std::pair<double, std::string>> at;
    for (int i = 1; i <= 36 * 5; ++i) {
        std::size_t n = played().size();
        frames(1);
        for (const auto& snd : heard(n)) at.emplace_back(i / 60.0, snd == tick ? "tick" : snd == go ? "go" : snd);
        if (i == 20 * 5) {
            EXPECT_TRUE(nodes["bg_gamesfirst_countdown_1"].lock()->visible());
            EXPECT_FALSE(nodes["bg_gamesfirst_countdown_2"].lock()->visible());
        }
    }
    EXPECT_EQ(heard(before).size(), 4u);
    ASSERT_EQ(at.size(), 4u);
    // Key frame f at f / 12 s of the play, which starts a frame after the call.
    const std::pair<int, const char*> expected[] = {{1, "tick"}, {9, "tick"}, {17, "tick"}, {26, "go"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(at[i].second, expected[i].second);
        EXPECT_NEAR(at[i].first, expected[i].first / 12.0 + 1 / 60.0, 1.5 / 60) << "key frame " << expected[i].first;
    }
    EXPECT_EQ(ends, 1) << "one pass, which the panel waits for";
    EXPECT_FALSE(nodes["bg_gamesfirst_start"].lock()->visible()) << "every layer hidden at the end";
}

TEST_F(EffectTimelineTest, GlowStarsFourteenAndSixteenStayShownBetweenPasses) {
    auto nodes = layout("res://res/ui/Resources/mainui.ccb");
    auto play = velmora::mainUiActions::createMainUiAction(agent, nodes, "activityBt");
    ASSERT_TRUE(play);
    auto star14 = nodes["bg_mainui_activity_bt_star_14"].lock();
    auto star16 = nodes["bg_mainui_activity_bt_star_16"].lock();
    advance(24.5 / 12, 1.0 / 12);  // the first pass over, the second at its first frames
    EXPECT_TRUE(star14->visible());
    EXPECT_NEAR(star14->alpha(), 0.5, 1e-9);
    EXPECT_TRUE(star16->visible());
    EXPECT_NEAR(star16->alpha(), 0, 1e-9);
    advance(10.0 / 12, 1.0 / 12);  // frame 10 of the second pass: before their first keys
    EXPECT_NEAR(star14->alpha(), 0.5, 1e-9) << "kept until frame 20";
    EXPECT_TRUE(star16->visible());
    play->remove();
}

}  // namespace
