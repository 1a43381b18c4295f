#pragma once
// The arena and the honours screens against the scripted server: the match
// road's script with tests/fixtures/arena.json over it, an account at level
// 15 with five tries, the versus screen as a recording stand-in and the
// device clock in the test's hands.

#include <string>

#include "MatchRoadFixture.hpp"
#include "StandIns.hpp"
#include "engine/Engine.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/match/arena.hpp"
#include "scripts/uiManager.hpp"

namespace arenatest {

using engine::Value;

class ArenaTest : public matchroad::MatchRoadTest {
protected:
    void SetUp() override {
        MatchRoadTest::SetUp();
        server().loadScript(fixture("arena.json"));
        velmora::uiManager::setScreenModule(
            "ui.match.garenaVs", [](const engine::Agent::Ptr&, const Value&, const engine::Values&) {
                return std::make_shared<velmora::standIns::StandInScreen>("garenaVs", 4);
            });
        eng().setDeviceClock([this] { return clock; });
        account(5, 15);
    }
    // Tries left today, the level and the purchases made.
    static void account(double rest, long long lv, long long bought = 0) {
        Value r = velmora::userInfo::record();
        Value times = Value::table();
        times.set("rest", rest);
        times.set("buytimes", bought);
        r.set("arenaTimes", times);
        r.set("lv", lv);
        r.set("resId", 3);
        r.set("teamname", "测试队");
    }
    // The arena built on the host's agent and shown; its two first replies waited for.
    std::shared_ptr<velmora::arenaScreen::ArenaScreen> openArena(Value close = Value(), bool settled = true) {
        auto s = std::dynamic_pointer_cast<velmora::arenaScreen::ArenaScreen>(
            velmora::uiManager::newUI(host, Value(), Value("arena")));
        EXPECT_TRUE(s);
        if (!s) return s;
        s->show({close});
        if (settled) {
            EXPECT_TRUE(runUntil([&] { return s->rank && !s->cards.empty(); }));
        }
        return s;
    }
    // The reply number n (from 1) of a command in the arena script.
    static Value scripted(const std::string& cmd, long long n = 1) {
        Value a = clubtest::fixtureJson("arena.json").get("answers").get(cmd);
        return a.get(1LL).isNil() ? a : a.get(n);
    }
    long long clock = 100000;
};

}  // namespace arenatest
