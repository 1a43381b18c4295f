#pragma once
// The card and social screens against the scripted server: the screen
// fixture, logged in with tests/fixtures/club.json and cardsocial.json over
// it (an account of level 10 with 100 crystals and its free-draw times, the
// contracts, a ten-card draw, friends and a mailbox), the device clock fixed,
// the friends' records answered per user id.

#include <string>

#include "ClubFixture.hpp"
#include "kilnplugins/director.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/dealcenter.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "support/ScreenFixture.hpp"

namespace cardsocial {

inline constexpr double kNow = 1000000;

class CardSocialTest : public testsupport::ScreenFixture<clubtest::ClubTest> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        server().loadScript(fixture("cardsocial.json"));
        server().answer("user.gettarinfo", [](const testsupport::FakeGameServer::Request& req) {
            engine::Value id = req.body.get("userid");
            return clubtest::json(R"({"retval": {"teamname": "队)" + id.toString() + R"(", "lv": 5, "resId": 2}})");
        });
        velmora::uiDealcenter::setDeviceClock([] { return kNow; });
        velmora::userInfo::clear();
        bool loaded = false;
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        ASSERT_TRUE(runUntil([&] { return loaded; }));
        agent = eng().root()->newAgent();
    }
    // The tutorial's marks fetched: with 502 a draw asks first.
    void markGuides() {
        bool got = false;
        velmora::userInfo::getGuideInfo([&](const velmora::Error&, const engine::Value&) { got = true; });
        ASSERT_TRUE(runUntil([&] { return got; }));
    }
    std::size_t sounds(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& c : sound->calls()) n += c.rfind("sound.play ", 0) == 0 && c.find(part) != std::string::npos;
        return n;
    }
    // Frames until the server has answered what is in flight.
    void settleRequests(int frameCount = 30) {
        runUntil([] { return false; }, frameCount);
    }
    engine::Agent::Ptr agent;
};

}  // namespace cardsocial
