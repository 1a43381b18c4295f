#pragma once
// The star-training, break-through and awakening screens against the scripted
// server: the screen fixture with tests/fixtures/training2.json over the club
// fixture (the cards of every candidate rule, the line-up holding 3401 and
// 3424), the card list and the line-up fetched, and "successback" recorded:
// what it was shown with and the callback it got.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClubFixture.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/uiManager.hpp"
#include "support/ScreenFixture.hpp"

namespace trainingscreens {

using engine::Value;

class TrainingScreens : public testsupport::ScreenFixture<clubtest::ClubTest> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        server().loadScript(fixture("training2.json"));
        velmora::userInfo::clear();
        bool loaded = false, listed = false, formed = false;
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        velmora::cards::updateCardList([&](const velmora::Error&) { listed = true; });
        velmora::formation::getFormationInfo([&](const velmora::Error&, const auto&) { formed = true; });
        ASSERT_TRUE(runUntil([&] { return loaded && listed && formed; }));
        agent = eng().root()->newAgent();
        namespace ui = velmora::uiManager;
        ui::setScreenModule(*ui::moduleOf("successback"),
                            [this](const engine::Agent::Ptr&, const Value&, const engine::Values&) {
                                auto s = std::make_shared<Result>();
                                s->owner = this;
                                return s;
                            });
    }

    // card.getInfo answers the record of "refreshed" for the uuid asked.
    void answerRefreshed(std::map<long long, Value> extra = {}) {
        Value refreshed = clubtest::fixtureJson("training2.json").get("refreshed");
        server().answer("card.getInfo", [refreshed, extra](const testsupport::FakeGameServer::Request& req) {
            long long uuid = req.body.get("idx").asInt(0);
            Value rec = extra.count(uuid) ? extra.at(uuid) : refreshed.get(std::to_string(uuid));
            Value reply = Value::table();
            reply.set("retval", rec);
            return reply;
        });
    }

    struct Result : velmora::uiManager::Screen {
        TrainingScreens* owner = nullptr;
        void show(const engine::Values& args) override { owner->results.push_back(args); }
        void onHide(const engine::Values&) override {}
    };
    std::vector<engine::Values> results;

    bool logged(const std::string& line) const {
        for (const auto& l : logLines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
    void settle(int frameCount = 40) {
        runUntil([] { return false; }, frameCount);
    }

    engine::Agent::Ptr agent;
};

}  // namespace trainingscreens
