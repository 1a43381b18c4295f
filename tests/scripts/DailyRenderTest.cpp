// The daily screens as the player sees them, on both backends against the
// same goldens: the activity centre on each tab (tab 1 with a notice open),
// the daily quests with a glowing box, the sign-in calendar, and the wheel
// idle and at its reveal with the award popup. Requests are answered from
// the replies of tests/fixtures/club.json and daily.json.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Display.hpp"
#include "engine/Json.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/activitycenter/activity.hpp"
#include "scripts/ui/dailyQuest.hpp"
#include "scripts/ui/dailySign.hpp"
#include "scripts/ui/lottery.hpp"
#include "support/EngineFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

using engine::Value;
enum class Backend { GL, Software };

Value answersOf(const char* name) {
    std::ifstream in(testsupport::sourceDir() / "tests" / "fixtures" / name);
    std::stringstream text;
    text << in.rdbuf();
    return engine::json::parse(text.str()).get("answers");
}

class DailyRender : public testsupport::EngineFixture, public ::testing::WithParamInterface<Backend> {
protected:
    static void TearDownTestSuite() { closeRenderer(); }
    static void closeRenderer() {
        delete held();
        held() = nullptr;
    }
    void SetUp() override {
        if (!held() || heldFor() != GetParam()) {
            closeRenderer();
            heldFor() = GetParam();
            held() = (GetParam() == Backend::GL ? engine::Renderer::openHeadless(960, 640)
                                                : engine::Renderer::open(engine::openMemoryDisplay({960, 640})))
                         .release();
        }
        EngineFixture::SetUp();
        renderer = held();
        ASSERT_NE(renderer, nullptr) << "no offscreen GL (is Mesa installed? tools/setup)";
        velmora::sysfonts::load();
        velmora::global::load();
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        Value club = answersOf("club.json"), daily = answersOf("daily.json");
        velmora::netHelper::setTransport([club, daily](const std::string& cmd, const Value&,
                                                       velmora::netHelper::ReplyFn reply) {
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
    void expectGolden(const char* name) {
        auto shot = renderer->screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(testsupport::matchesGolden(*shot, name)) << name;
    }
    engine::Renderer* renderer = nullptr;
    engine::Agent::Ptr agent;

private:
    static engine::Renderer*& held() {
        static engine::Renderer* r = nullptr;
        return r;
    }
    static Backend& heldFor() {
        static Backend b = Backend::GL;
        return b;
    }
};

TEST_P(DailyRender, TheActivityCentreOnEachTab) {
    auto s = open<velmora::activity::ActivityScreen>("activity");
    ASSERT_TRUE(s);
    (*s->notices->rows)[0]->tapSwitch();
    advance(0.5);
    expectGolden("daily_activity_1");
    for (int tab = 2; tab <= 4; ++tab) {
        s->tapTab(tab);
        advance(0.2);
        expectGolden(("daily_activity_" + std::to_string(tab)).c_str());
    }
}

TEST_P(DailyRender, TheDailyQuestsWithAGlowingBox) {
    auto s = open<velmora::dailyQuestScreen::DailyQuestScreen>("dailyQuest");
    ASSERT_TRUE(s);
    advance(1.25);
    expectGolden("daily_quests");
}

TEST_P(DailyRender, TheSignInCalendar) {
    auto s = open<velmora::dailySign::SignScreen>("dailySign");
    ASSERT_TRUE(s);
    advance(0.3);
    expectGolden("daily_sign");
}

TEST_P(DailyRender, TheWheelIdleAndAtItsReveal) {
    eng().random().setSeed(11);
    auto s = open<velmora::lottery::LotteryScreen>(
        "lottery", {engine::json::parse(R"({"retval": {"flag": 1, "lType": "gold", "index": 2, "gift": {"gold": 5000}}})")});
    ASSERT_TRUE(s);
    advance(0.5);
    expectGolden("daily_lottery_idle");
    s->press("bt_lottery_bt");
    for (int i = 0; i < 1200 && s->phase != velmora::lottery::LotteryScreen::Phase::Revealed; ++i) frames(1);
    advance(1.0);
    expectGolden("daily_lottery_reveal");
}

INSTANTIATE_TEST_SUITE_P(Backends, DailyRender, ::testing::Values(Backend::GL, Backend::Software),
                         [](const auto& info) { return info.param == Backend::GL ? "GL" : "Software"; });

}  // namespace
