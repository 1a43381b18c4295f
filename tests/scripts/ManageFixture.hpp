#pragma once
// The management centre's screens against the scripted server: the screen
// fixture over the club fixture with tests/fixtures/lineup2.json (30 owned
// footballers for the candidate and best line-up rules, the 4-3-3 line-up of
// uuids 3301 to 3311 using 80 of the account's 88 leadership at level 30),
// cards and line-up loaded, and a module agent of its own for the screens.

#include <string>
#include <vector>

#include "ClubFixture.hpp"
#include "FrameworkFixture.hpp"
#include "kilnplugins/director.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/userInfo.hpp"
#include "support/ScreenFixture.hpp"

namespace managetest {

using engine::Value;

class ManageTest : public testsupport::ScreenFixture<clubtest::ClubTest> {
protected:
    static constexpr long long kLevel = 30;  // leadership 88
    void SetUp() override {
        ScreenFixture::SetUp();
        server().loadScript(fixture("lineup2.json"));
        velmora::userInfo::setLV(double(kLevel - velmora::userInfo::getLV()));
        ASSERT_FALSE(settle([](auto cb) { velmora::cards::updateCardList(cb); }));
        ASSERT_FALSE(settle([](auto cb) {
            velmora::formation::getFormationInfo([cb](const velmora::Error& e, const auto&) { cb(e); });
        }));
        velmora::director::loadWith(Value::function([this](std::span<const Value> args) {
                                        host = args.empty() ? nullptr : args[0].as<engine::Agent>();
                                        return Value();
                                    }),
                                    {});
        frames(2);
        ASSERT_TRUE(host);
    }
    // The payloads the server received for a command, in order.
    std::vector<Value> sentArgs(const std::string& cmd) {
        std::vector<Value> out;
        for (const auto& r : server().received())
            if (r.cmd() == cmd) out.push_back(r.body);
        return out;
    }
    static std::vector<std::int64_t> idsOf(const Value& body) {
        std::vector<std::int64_t> out;
        Value ids = body.get("ids");
        for (std::size_t i = 1; ids.isTable() && i <= ids.length(); ++i)
            out.push_back(ids.get(Value(static_cast<double>(i))).asInt(0));
        return out;
    }
    std::vector<std::int64_t> heldIds() const { return velmora::formation::getFormIds(); }
    engine::Agent::Ptr host;
};

}  // namespace managetest
