#include <gtest/gtest.h>

#include "engine/Bridge.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace bridge = engine::bridge;

class BridgeTest : public testsupport::EngineFixture {};

TEST_F(BridgeTest, CallsReachTheHandlerByClassAndMethodName) {
    EXPECT_FALSE(bridge::call("com/velmora/Channel", "login"));  // nothing registered: absent
    std::vector<engine::Value> got;
    bridge::registerHandler("com/velmora/Channel", "login", [&](const std::vector<engine::Value>& args) {
        got = args;
        return engine::Value("ok");
    });
    EXPECT_TRUE(bridge::has("com/velmora/Channel", "login"));
    EXPECT_FALSE(bridge::has("com/velmora/Channel", "logout"));
    EXPECT_FALSE(bridge::has("com/velmora/Other", "login"));
    auto r = bridge::call("com/velmora/Channel", "login", {engine::Value(5), engine::Value("x")});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->asString(), "ok");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].asInt(), 5);
    bridge::unregisterHandler("com/velmora/Channel", "login");
    EXPECT_FALSE(bridge::call("com/velmora/Channel", "login"));
}

TEST_F(BridgeTest, AHandlerMayUnregisterItselfWhileCalled) {
    bridge::registerHandler("A", "once", [](const std::vector<engine::Value>&) {
        bridge::unregisterHandler("A", "once");
        return engine::Value(true);
    });
    EXPECT_TRUE(bridge::call("A", "once"));
    EXPECT_FALSE(bridge::call("A", "once"));
}

}  // namespace
