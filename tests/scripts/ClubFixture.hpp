#pragma once
// The club data model against the scripted game server: logged in, with the
// replies of tests/fixtures/club.json, the account loaded and the custom
// analytics events recorded.

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Json.hpp"
#include "launcher/base.hpp"
#include "scripts/analysismanager.hpp"
#include "scripts/logic/userInfo.hpp"
#include "support/NetFixture.hpp"

namespace clubtest {

struct Sent {
    std::string id, label;
    engine::Value key, value;
};

inline engine::Value json(const std::string& text) { return engine::json::parse(text); }

// A JSON file of tests/fixtures/ by its path there ("match/input.json").
inline engine::Value fixtureJson(const std::string& name) {
    std::ifstream in(testsupport::sourceDir() / "tests" / "fixtures" / name);
    std::stringstream text;
    text << in.rdbuf();
    return engine::json::parse(text.str());
}

class ClubTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("club.json"));
        velmora::analysismanager::evCustomEvent().add(
            [this](const std::string& id, const std::string& label, const engine::Value& data) {
                sent.push_back({id, label, data.get("key"), data.get("value")});
            });
        std::optional<velmora::Error> got;
        velmora::base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        ASSERT_FALSE(*got);
        bool loaded = false;
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        ASSERT_TRUE(runUntil([&] { return loaded; }));
    }

    // Waits for an error-first callback to settle; what it got.
    template <class Start>
    velmora::Error settle(Start start) {
        std::optional<velmora::Error> got;
        start([&](const velmora::Error& e) { got = e; });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }));
        return got.value_or(velmora::Error("never answered"));
    }

    // Lets the requests in flight reach the server, then counts them.
    int requests(const std::string& cmd, int atLeast = 0) {
        runUntil([&] { return server().count(cmd) >= atLeast; }, 120);
        frames(10);
        return server().count(cmd);
    }

    std::vector<Sent> sentOf(const std::string& id) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.id == id) out.push_back(s);
        return out;
    }

    std::vector<Sent> sent;
};

}  // namespace clubtest
