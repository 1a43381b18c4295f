#pragma once
// The match road's screens against the scripted server: the screen fixture,
// logged in with the club fixture and tests/fixtures/matchroad.json, the
// owned cards and the account loaded, the screens built on a module agent of
// their own, and the match scene replaced by a recorder of what the director
// was asked for.

#include <functional>
#include <string>
#include <vector>

#include "ClubFixture.hpp"
#include "FrameworkFixture.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/director.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/scene/scene.hpp"
#include "support/ScreenFixture.hpp"

namespace matchroad {

using engine::Value;

class MatchRoadTest : public testsupport::ScreenFixture<clubtest::ClubTest> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        server().loadScript(fixture("matchroad.json"));
        ASSERT_FALSE(settle([](auto cb) { velmora::cards::updateCardList(cb); }));
        realScene = engine::modules::compile(velmora::scene::kModule);
        engine::modules::add(velmora::scene::kModule, [this](std::span<const Value> args) {
            sceneArgs.assign(args.begin(), args.end());
            ++sceneLoads;
            return Value();
        });
        hostModule();
    }
    void TearDown() override {
        engine::modules::add(velmora::scene::kModule, realScene);
        ScreenFixture::TearDown();
    }
    // A full-screen module of our own, whose agent the screens are built with.
    void hostModule() {
        velmora::director::loadWith(Value::function([this](std::span<const Value> args) {
                                        host = args.empty() ? nullptr : args[0].as<engine::Agent>();
                                        return Value();
                                    }),
                                    {});
    }
    // "level.getprogress" answered with the fixture's reply number n (from 1).
    void progress(int n) {
        Value reply = clubtest::fixtureJson("matchroad.json")
                          .get("answers")
                          .get("level.getprogress")
                          .get(static_cast<long long>(n));
        server().answer("level.getprogress", reply);
        ASSERT_FALSE(settle([](auto cb) { velmora::level::reqProgress(cb); }));
    }
    static std::vector<std::string> guideCalls(const std::string& op) {
        std::vector<std::string> out;
        for (const auto& c : velmora::guideManager::calls())
            if (c.op == op)
                out.push_back(op == "guideTrigger" ? std::to_string(c.id) + "/" + std::to_string(c.id2) : c.name);
        return out;
    }
    engine::Agent::Ptr host;
    engine::modules::ModuleFn realScene;
    std::vector<Value> sceneArgs;
    int sceneLoads = 0;
};

}  // namespace matchroad
