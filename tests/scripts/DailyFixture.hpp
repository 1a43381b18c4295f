#pragma once
// The daily screens against the scripted game server: the screen fixture
// (without the system fonts), logged in with the account of
// tests/fixtures/club.json and the daily replies of tests/fixtures/daily.json,
// the time zone set to UTC, and a helper to open a screen by its name as the
// hub does.

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "ClubFixture.hpp"
#include "engine/Engine.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/uiManager.hpp"
#include "support/ScreenFixture.hpp"

namespace dailytest {

using engine::Value;

class DailyTest : public testsupport::ScreenFixture<clubtest::ClubTest> {
protected:
    DailyTest() { systemFonts = false; }
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        ScreenFixture::SetUp();
        server().loadScript(fixture("daily.json"));
        agent = eng().root()->newAgent();
    }
    // Built at once and shown with the arguments, as newUI's opener does.
    template <class T>
    std::shared_ptr<T> open(const char* name, engine::Values args = {}) {
        auto screen = velmora::uiManager::newUI(agent, Value(), Value(name));
        auto typed = std::dynamic_pointer_cast<T>(screen);
        EXPECT_TRUE(typed) << name;
        if (typed) typed->show(args);
        return typed;
    }
    // Lets the replies in flight arrive.
    void settleReplies() { frames(40); }
    static std::vector<std::string> dialogTexts() {
        std::vector<std::string> out;
        for (const auto& d : velmora::createConfirm::showing()) out.push_back(d->text());
        return out;
    }
    static std::shared_ptr<velmora::createShowAward::CreateShowAward> lastAward() {
        auto list = velmora::createShowAward::showing();
        return list.empty() ? nullptr : list.back();
    }
    // Waits for the popup's entrance, then presses its close button.
    void closeAward() {
        ASSERT_TRUE(runUntil([] {
            auto p = lastAward();
            return p && p->closable();
        }));
        lastAward()->close();
        frames(2);
    }
    static void answerError(testsupport::FakeGameServer& s, const std::string& cmd, int code) {
        Value v = Value::table();
        v.set("err", Value(code));
        s.answer(cmd, v);
    }
    engine::Agent::Ptr agent;
};

}  // namespace dailytest
