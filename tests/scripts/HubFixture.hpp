#pragma once
// The main screen's tests against the scripted server: logged in with the
// replies of tests/fixtures/hub.json, sounds on the null backend, the fonts,
// the app-wide hooks and the push handlers loaded as at start-up.

#include <memory>
#include <optional>

#include "engine/Audio.hpp"
#include "kilnplugins/ttffont.hpp"
#include "launcher/base.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/autoRecSerMsg.hpp"
#include "support/NetFixture.hpp"

namespace hubtest {

class HubTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("hub.json"));
        sound = std::make_shared<engine::audio::NullBackend>();
        engine::audio::useBackend(sound);
        velmora::global::load();
        velmora::sysfonts::load();
        velmora::autoRecSerMsg::load();
        logIn();
    }
    void TearDown() override {
        engine::audio::useBackend(nullptr);
        NetFixture::TearDown();
    }
    void logIn() {
        std::optional<velmora::Error> got;
        velmora::base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        ASSERT_FALSE(*got);
    }
    std::shared_ptr<engine::audio::NullBackend> sound;
};

}  // namespace hubtest
