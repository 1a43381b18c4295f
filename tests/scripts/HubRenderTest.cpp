// The main screen as the player sees it, by day and at night, with its menu
// open and its energy panel held, and the level-up popup and the settings
// panel over it, on both backends against the same goldens.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "engine/Input.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/mainui.hpp"
#include "scripts/uiManager.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

using engine::Value;

class HubRender : public testsupport::BackendRenderFixture {
protected:
    void SetUp() override {
        BackendRenderFixture::SetUp();
        velmora::sysfonts::load();  // as the launcher does before any screen
        velmora::global::load();    // as the scripts' main module does
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        // The hub's account and gift progress, answered without a server (the first of answers in turn).
        Value answers = clubtest::fixtureJson("hub.json").get("answers");
        velmora::netHelper::setTransport(
            [answers](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
                Value a = answers.get(Value(cmd));
                if (a.isTable() && !a.get(1).isNil()) a = a.get(1);
                reply(a.isNil() ? engine::json::parse(R"({"err": 21002})") : a);
            });
    }
    // Runs the seconds with only their last frame drawn: the software
    // backend takes a long while over every frame of a sanitizer build.
    void run(double seconds) {
        eng().setDrawHook({});
        advance(seconds - 1.0 / 60);
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        frames(1);
    }
    ::testing::AssertionResult matches(const std::string& golden) {
        auto shot = renderer->screenshot();
        if (!shot) return ::testing::AssertionFailure() << "no screenshot";
        return testsupport::matchesGolden(*shot, golden);
    }
    velmora::mainui::HubPtr open() {
        velmora::mainui::load();
        run(1.5);  // past the entry effects
        return velmora::mainui::current();
    }
};

TEST_P(HubRender, ByDayAndAtNightMatchGoldens) {
    auto hub = open();
    ASSERT_TRUE(hub);
    EXPECT_TRUE(matches("hub_day"));
    run(15.0);  // a hold of day and a dusk
    ASSERT_EQ(hub->phase, velmora::mainui::Phase::HoldingNight);
    EXPECT_TRUE(matches("hub_night"));
}

TEST_P(HubRender, TheMenuOpenAndTheEnergyPanelHeldMatchGoldens) {
    auto hub = open();
    ASSERT_TRUE(hub);
    hub->press("bt_switch_mainui_ball");
    run(0.6);
    EXPECT_TRUE(matches("hub_menu_open"));
    hub->closeMenu();
    run(0.6);
    engine::input::injectTouch(1, engine::input::TouchPhase::Began, 420, 30);
    frames(2);
    EXPECT_TRUE(matches("hub_energy_panel"));
    engine::input::injectTouch(1, engine::input::TouchPhase::Ended, 420, 30);
}

TEST_P(HubRender, TheLevelUpPopupAndTheSettingsPanelMatchGoldens) {
    auto hub = open();
    ASSERT_TRUE(hub);
    auto popup = velmora::uiManager::getUI(hub->agent, Value::table(), Value("levelUp"));
    ASSERT_TRUE(popup);
    popup->show({Value(10)});
    run(2.0);
    EXPECT_TRUE(matches("level_up"));
    popup->hide();
    run(0.2);
    velmora::uiManager::showUI(hub->agent, Value::table(), Value("setting"));
    run(1.0);
    EXPECT_TRUE(matches("setting_panel"));
}

INSTANTIATE_TEST_SUITE_P(Backends, HubRender,
                         ::testing::Values(testsupport::Backend::GL, testsupport::Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
