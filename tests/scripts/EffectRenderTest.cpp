// The effect panels as the player sees them, on both backends against the
// same goldens: the card-draw results, the awakening panel, the training
// result panel with its stars and the mini-game countdown and end panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Json.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/dealcenteraction.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/actions/eightStarAction.hpp"
#include "scripts/actions/trainActions.hpp"
#include "scripts/actions/trainEndStarsAction.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

namespace cards = velmora::cards;
namespace effects = velmora::effects;
using engine::Value;

using testsupport::Backend;

class EffectRender : public testsupport::BackendRenderFixture {
protected:
    void SetUp() override {
        BackendRenderFixture::SetUp();
        if (HasFatalFailure()) return;
        velmora::globals().NO_UPDATE = true;
        velmora::sysfonts::load();
        velmora::global::load();
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        agent = eng().root()->newAgent();
    }
    // An owned card of a packaged type.
    static Value own(long long id, long long uuid) {
        auto record =
            engine::json::parse(R"({"id": )" + std::to_string(id) + R"(, "uuid": )" + std::to_string(uuid) + "}");
        cards::insertMyCard(record);
        return record;
    }
    static engine::Node::Ptr nodeOf(const effects::Layout& layout, const std::string& name) {
        auto it = layout.symbols.find(name);
        return it == layout.symbols.end() || !it->second ? nullptr : it->second->getNode();
    }
    // Thirty frames a second: every timeline frame drawn, at half the cost of sixty.
    void run(double seconds) { advance(seconds, 1.0 / 30); }
    ::testing::AssertionResult shotMatches(const std::string& golden) {
        auto shot = renderer->screenshot();
        if (!shot) return ::testing::AssertionFailure() << "no screenshot";
        return testsupport::matchesGolden(*shot, golden);
    }
    engine::Agent::Ptr agent;
};

TEST_P(EffectRender, TheCardDrawResultsMatchGoldens) {
    std::vector<long long> types = {5110003, 4120001, 3110016, 1140001, 6140001,
                                    5120001, 3110001, 4120001, 1140001, 6110001};
    Value records = Value::table();
    for (std::size_t k = 0; k < types.size(); ++k) records.push(own(types[k], 100 + static_cast<long long>(k)));
    own(5110003, 1);

    auto single = velmora::dealcenteraction::create(agent);
    single->LotterResult(1, 3);
    run(2.0);  // the capsule has burst and the card stands in its holder
    ASSERT_EQ(single->results().size(), 1u);
    ASSERT_TRUE(single->results()[0]->ended);
    EXPECT_TRUE(shotMatches("draw_single_end"));
    single->results()[0]->remove();

    auto ten = velmora::dealcenteraction::create(agent);
    ten->tendealLightResult();
    ten->tendealcardResult(records);
    run(21 / 12.0);  // halfway through the 43 frames of the sweep
    EXPECT_TRUE(shotMatches("draw_ten_halfway"));
}

TEST_P(EffectRender, TheAwakeningPanelAtItsEndMatchesGolden) {
    Value before = own(4120001, 1), after = own(5110003, 2);
    auto presenter = velmora::teamerawakeAction::create(agent);
    presenter->showEffect(before, after);
    run(1.0 + 31 / 12.0);  // the flash, then the 30 frames of the panel
    EXPECT_TRUE(shotMatches("awakening_panel"));
}

TEST_P(EffectRender, TheTrainingResultPanelWithItsStarsMatchesGolden) {
    auto panel = effects::buildLayout(agent, "res://res/ui/Resources/train_action_third.ccb", "test");
    ASSERT_TRUE(panel);
    auto holder = nodeOf(panel, "frame_end_role");
    ASSERT_TRUE(holder);
    own(5110003, 1);
    cards::createCard(holder, cards::lookOf(*cards::getCards(1)));
    auto symbols = velmora::gameui::symbolNodes(panel.symbols);
    auto success = effects::play(agent, "settings.actions.traincenterEffect.teamertrainSuccEffect", "success", symbols);
    ASSERT_TRUE(success);
    velmora::trainEndStarsAction::starsAction(agent, symbols);
    run(13 / 12.0);  // the title has faded in; seven of the eight stars twinkle
    EXPECT_TRUE(shotMatches("training_result_stars"));
    velmora::trainEndStarsAction::removeAction();
}

TEST_P(EffectRender, TheMiniGamePanelsMatchGoldens) {
    auto start = effects::buildLayout(agent, "res://res/ui/Resources/stadium_games_action_first.ccb", "test");
    ASSERT_TRUE(start);
    ASSERT_TRUE(effects::play(agent, "settings.actions.games.gamesstart", "gamesstart",
                              velmora::gameui::symbolNodes(start.symbols)));
    run(13 / 12.0);  // the figure 2 has settled in its ring
    auto two = nodeOf(start, "bg_gamesfirst_countdown_2");
    ASSERT_TRUE(two && two->visible());
    EXPECT_TRUE(shotMatches("games_countdown_2"));
    start.remove();

    auto end = effects::buildLayout(agent, "res://res/ui/Resources/stadium_games_action_second.ccb", "test");
    ASSERT_TRUE(end);
    auto symbols = velmora::gameui::symbolNodes(end.symbols);
    ASSERT_TRUE(effects::play(agent, "settings.actions.games.gamesend", "gameEnd", symbols));
    ASSERT_TRUE(effects::play(agent, "settings.actions.games.gamesassess", "assess_s", symbols));
    auto stars = velmora::eightStarAction::starsActionStart(agent, end.symbols.at("frame_gamessecond_stars"));
    ASSERT_TRUE(stars);
    run(15 / 12.0);  // the panel is in, the grade stamped between its wings
    EXPECT_TRUE(shotMatches("games_end_grade"));
}

INSTANTIATE_TEST_SUITE_P(Backends, EffectRender, ::testing::Values(Backend::GL, Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
