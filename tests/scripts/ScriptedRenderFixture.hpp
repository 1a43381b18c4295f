#pragma once
// Screens drawn on both backends over the replies of fixture scripts,
// without a server, on the screen fixture: each command answered by the last
// script that has it (the first of a list of replies) or by a test's
// override, else as an invalid command; the account and the cards loaded, and
// a module agent of our own that the screens are built with.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ClubFixture.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"
#include "support/ScreenFixture.hpp"

namespace testsupport {

class ScriptedRender : public BackendRenderOver<ScreenFixture<EngineFixture>> {
protected:
    // Call from SetUp, after ScriptedRender::SetUp, with the scripts in order.
    void startWith(const std::vector<std::string>& scripts) {
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        std::vector<engine::Value> answers;
        for (auto it = scripts.rbegin(); it != scripts.rend(); ++it)
            answers.push_back(clubtest::fixtureJson(*it).get("answers"));
        auto overrides = overrides_;
        velmora::netHelper::setTransport(
            [answers, overrides](const std::string& cmd, const engine::Value&, velmora::netHelper::ReplyFn reply) {
                if (auto it = overrides->find(cmd); it != overrides->end()) return reply(it->second);
                engine::Value a;
                for (const auto& script : answers)
                    if (a = script.get(engine::Value(cmd)); !a.isNil()) break;
                if (a.isTable() && !a.get(engine::Value(1LL)).isNil())
                    a = a.get(engine::Value(1LL));  // the first of a list
                reply(a.isNil() ? engine::json::parse(R"({"err": 21002})") : a);
            });
        bool loaded = false;
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        velmora::cards::updateCardList();
        frames(2);
        ASSERT_TRUE(loaded);
        velmora::director::loadWith(engine::Value::function([this](std::span<const engine::Value> args) {
                                        host = args[0].as<engine::Agent>();
                                        return engine::Value();
                                    }),
                                    {});
    }
    void TearDown() override {
        velmora::netHelper::setTransport(nullptr);
        BackendRenderOver::TearDown();
    }
    void shot(const char* golden) {
        auto image = renderer->screenshot();
        ASSERT_TRUE(image);
        EXPECT_TRUE(matchesGolden(*image, golden));
    }
    std::shared_ptr<std::map<std::string, engine::Value>> overrides_ =
        std::make_shared<std::map<std::string, engine::Value>>();
    engine::Agent::Ptr host;
};

}  // namespace testsupport
