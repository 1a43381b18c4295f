// Screens built on a stage of their own, opened over the main screen: the
// stage is listed for drawing apart from the layout, so it must go with the
// screen. A stage left listed is drawn, and keeps its pictures, every frame
// for the rest of the module.

#include <gtest/gtest.h>

#include "HubFixture.hpp"
#include "MiniGamesFixture.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/mainui.hpp"
#include "scripts/ui/match/countryFriendlyMatch.hpp"
#include "scripts/ui/match/matchLeve2.hpp"
#include "scripts/ui/prototypes.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
namespace display_ex = velmora::display_ex;
namespace uiManager = velmora::uiManager;

class ScreenStages : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        velmora::mainui::load();
        ASSERT_TRUE(runUntil([] { return velmora::mainui::current() && !velmora::userInfo::record().isNil(); }));
        frames(3);
        hub = velmora::mainui::current()->agent;
    }
    uiManager::ScreenPtr open(const engine::Agent::Ptr& opener, const char* name) {
        auto s = uiManager::newUI(opener, Value::table(), Value(name));
        s->show({});
        frames(10);
        return s;
    }
    engine::Agent::Ptr hub;
};

// Closed and reopened on one opener, then the opener gone; and left open on
// openers that end. A screen is listed at most once while open, and not at
// all once its opener is gone.
class EachScreen : public ScreenStages, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachScreen, ItsStageGoesWhenItIsReplacedOrItsOpenerEnds) {
    const char* name = GetParam();
    const std::size_t before = display_ex::stageCount();
    auto opener = hub->newAgent();
    std::size_t once = 0;
    for (int i = 0; i < 3; ++i) {
        auto s = open(opener, name);
        if (i == 0) once = display_ex::stageCount();
        s->hide();
        advance(2);
        EXPECT_LE(display_ex::stageCount(), once) << "opening " << i;
    }
    opener->remove();
    frames(1);
    EXPECT_EQ(display_ex::stageCount(), before) << "the opener gone";
    for (int i = 0; i < 3; ++i) {
        auto a = hub->newAgent();
        open(a, name);
        a->remove();
        frames(1);
    }
    // A failed request's notice, raised before the end, fades by itself.
    advance(3);
    EXPECT_EQ(display_ex::stageCount(), before) << "left open";
}

INSTANTIATE_TEST_SUITE_P(OverTheHub, EachScreen,
                         ::testing::Values("setting", "levelUp", "friends", "friendsInfo", "mail", "books",
                                           "managecenter", "teamform", "teamTactics", "dealcenter", "traincenter",
                                           "teamertrain", "successback", "roledetail", "choice", "matchLevel",
                                           "fameChallenge", "worldTourChallenge", "garenaVs", "server", "ingame",
                                           "createTeam", "testStadium", "club", "countryChallenge"),
                         [](const auto& info) { return std::string(info.param); });

// The developer's prototype screens, run as modules on an agent, go with it.
TEST_F(ScreenStages, APrototypesStageGoesWithItsAgent) {
    for (const char* name : {velmora::prototypes::kTemplete, velmora::prototypes::kTest}) {
        SCOPED_TRACE(name);
        const std::size_t before = display_ex::stageCount();
        auto a = hub->newAgent();
        engine::modules::run(name, std::vector<Value>{Value(a)});
        EXPECT_GT(display_ex::stageCount(), before) << "built";
        a->remove();
        frames(1);
        EXPECT_EQ(display_ex::stageCount(), before) << "the agent gone";
    }
}

// The earlier forms of the stage map and the country picker, built and
// dropped on an opener that then ends.
TEST_F(ScreenStages, AnEarlierScreensStageGoesWithItsOpener) {
    const std::pair<const char*, std::function<void(const engine::Agent::Ptr&)>> cases[] = {
        {"stage map", [](const auto& a) { velmora::matchLeve2::Leve2Screen::make(a); }},
        {"country picker", [](const auto& a) { velmora::countryFriendlyMatch::PickerScreen::make(a); }}};
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const std::size_t before = display_ex::stageCount();
        auto a = hub->newAgent();
        make(a);
        frames(2);
        a->remove();
        frames(1);
        EXPECT_EQ(display_ex::stageCount(), before);
    }
}

// A mini-game's stages (its pitch and its panel) go with it: when it ends,
// when its opener ends with the game still playing, and when a reopening
// replaces it.
class EachGame : public minigames::MiniGamesTest, public ::testing::WithParamInterface<const char*> {
protected:
    uiManager::ScreenPtr play(const engine::Agent::Ptr& opener) {
        auto s = uiManager::newUI(opener, Value(), Value(GetParam()));
        s->show({Value(std::make_shared<velmora::component::CardValue>(card))});
        frames(10);
        return s;
    }
};

TEST_P(EachGame, ItsStagesGoWithIt) {
    const std::size_t before = display_ex::stageCount();
    auto opener = agent->newAgent();
    play(opener)->hide();
    advance(3);
    EXPECT_EQ(display_ex::stageCount(), before) << "ended";
    play(opener);
    const std::size_t once = display_ex::stageCount();
    play(opener);
    play(opener);
    EXPECT_LE(display_ex::stageCount(), once) << "reopened";
    opener->remove();
    frames(1);
    EXPECT_EQ(display_ex::stageCount(), before) << "the opener gone";
}

INSTANTIATE_TEST_SUITE_P(Games, EachGame,
                         ::testing::Values("kicktrain", "savetrain", "stealtrain", "roulettetrain", "speedtrain",
                                           "regulartrain", "headertrain", "bicycletrain"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
