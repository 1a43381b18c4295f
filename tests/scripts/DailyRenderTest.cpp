// The daily screens as the player sees them, on both backends against the
// same goldens: the activity centre on each tab (tab 1 with a notice open),
// the daily quests with a glowing box, the sign-in calendar, and the wheel
// idle and at its reveal with the award popup. Requests are answered from
// the replies of tests/fixtures/club.json and daily.json.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/activitycenter/activity.hpp"
#include "scripts/ui/dailyQuest.hpp"
#include "scripts/ui/dailySign.hpp"
#include "scripts/ui/lottery.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

using engine::Value;
using testsupport::Backend;

Value answersOf(const char* name) { return clubtest::fixtureJson(name).get("answers"); }

class DailyRender : public testsupport::BackendRenderFixture {
protected:
    void SetUp() override {
        BackendRenderFixture::SetUp();
        if (HasFatalFailure()) return;
        velmora::sysfonts::load();  // as the launcher does before any screen
        velmora::global::load();    // as the scripts' main module does
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        Value club = answersOf("club.json"), daily = answersOf("daily.json");
        velmora::netHelper::setTransport(
            [club, daily](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
                Value r = daily.get(cmd).isNil() ? club.get(cmd) : daily.get(cmd);
                reply(r.isNil() ? engine::json::parse(R"({"retval": {}})") : r);
            });
        velmora::userInfo::updateUserInfo();
        frames(2);
        agent = eng().root()->newAgent();
    }
    template <class T>
    std::shared_ptr<T> open(const char* name, engine::Values args = {}) {
        auto s = std::dynamic_pointer_cast<T>(velmora::uiManager::newUI(agent, Value(), Value(name)));
        if (s) s->show(args);
        frames(3);
        return s;
    }
    // Runs the frames undrawn (the software backend is slow), then one drawn frame.
    void runFor(double seconds) {
        eng().setDrawHook(nullptr);
        advance(seconds);
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        frames(1);
    }
    void expectGolden(const char* name) {
        auto shot = renderer->screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(testsupport::matchesGolden(*shot, name)) << name;
    }
    engine::Agent::Ptr agent;
};

TEST_P(DailyRender, TheActivityCentreOnEachTab) {
    auto s = open<velmora::activity::ActivityScreen>("activity");
    ASSERT_TRUE(s);
    (*s->notices->rows)[0]->tapSwitch();
    runFor(0.5);
    expectGolden("daily_activity_1");
    for (int tab = 2; tab <= 4; ++tab) {
        s->tapTab(tab);
        runFor(0.2);
        expectGolden(("daily_activity_" + std::to_string(tab)).c_str());
    }
}

TEST_P(DailyRender, TheDailyQuestsWithAGlowingBox) {
    auto s = open<velmora::dailyQuestScreen::DailyQuestScreen>("dailyQuest");
    ASSERT_TRUE(s);
    runFor(1.25);
    expectGolden("daily_quests");
}

TEST_P(DailyRender, TheSignInCalendar) {
    auto s = open<velmora::dailySign::SignScreen>("dailySign");
    ASSERT_TRUE(s);
    runFor(0.3);
    expectGolden("daily_sign");
}

TEST_P(DailyRender, TheWheelIdleAndAtItsReveal) {
    eng().random().setSeed(11);
    auto s = open<velmora::lottery::LotteryScreen>(
        "lottery",
        {engine::json::parse(R"({"retval": {"flag": 1, "lType": "gold", "index": 2, "gift": {"gold": 5000}}})")});
    ASSERT_TRUE(s);
    runFor(0.5);
    expectGolden("daily_lottery_idle");
    s->press("bt_lottery_bt");
    eng().setDrawHook(nullptr);
    for (int i = 0; i < 1200 && s->phase != velmora::lottery::LotteryScreen::Phase::Revealed; ++i) frames(1);
    runFor(1.0);
    expectGolden("daily_lottery_reveal");
}

INSTANTIATE_TEST_SUITE_P(Backends, DailyRender, ::testing::Values(Backend::GL, Backend::Software),
                         DailyRender::backendName);

}  // namespace
