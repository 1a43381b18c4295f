#pragma once
// The main screen's tests against the scripted server: the screen fixture,
// logged in with the replies of tests/fixtures/hub.json and the push
// handlers loaded as at start-up.

#include <optional>

#include "launcher/base.hpp"
#include "scripts/logic/autoRecSerMsg.hpp"
#include "support/NetFixture.hpp"
#include "support/ScreenFixture.hpp"

namespace hubtest {

class HubTest : public testsupport::ScreenFixture<testsupport::NetFixture> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        server().loadScript(fixture("hub.json"));
        velmora::autoRecSerMsg::load();
        logIn();
    }
    void logIn() {
        std::optional<velmora::Error> got;
        velmora::base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        ASSERT_FALSE(*got);
    }
};

}  // namespace hubtest
