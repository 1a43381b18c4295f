#pragma once
// The training screens against the scripted server: the screen fixture,
// logged in with tests/fixtures/club.json and training.json over it (an
// account of level 10 with 50000 gold, capped and free footballers of every
// quality, line-up and locked copies, experience cards of qualities 1 to 3),
// the cards and the line-up loaded. A derived fixture may name another script.

#include <memory>
#include <string>

#include "ClubFixture.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/uiManager.hpp"
#include "support/ScreenFixture.hpp"

namespace training {

class TrainingTest : public testsupport::ScreenFixture<clubtest::ClubTest> {
protected:
    // The script over the club fixture.
    std::string script = "training.json";
    void SetUp() override {
        ScreenFixture::SetUp();
        server().loadScript(fixture(script));
        velmora::userInfo::clear();
        bool loaded = false;
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        ASSERT_TRUE(runUntil([&] { return loaded; }));
        ASSERT_FALSE(settle([](auto done) { velmora::cards::updateCardList(done); }));
        bool lineUp = false;
        velmora::formation::getFormationInfo([&](const velmora::Error&, const auto&) { lineUp = true; });
        ASSERT_TRUE(runUntil([&] { return lineUp; }));
        agent = eng().root()->newAgent();
    }
    // A reply of the fixture's "cases".
    static engine::Value reply(const std::string& name) {
        return clubtest::fixtureJson("training.json").get("cases").get(name);
    }
    template <class S>
    std::shared_ptr<S> open(const std::string& name) {
        auto s = std::dynamic_pointer_cast<S>(velmora::uiManager::newUI(agent, engine::Value::table(), name));
        EXPECT_TRUE(s) << name;
        if (s) s->show({});
        return s;
    }
    void settleRequests(int frameCount = 40) {
        runUntil([] { return false; }, frameCount);
    }
    engine::Agent::Ptr agent;
};

}  // namespace training
