/*
 * Checks the bridge that calls services by class and method name. A handler is registered for one
 * exact pair of names, and a call without a handler comes back absent, which differs from a
 * handler that answered nil. Calls are also recorded, so a test can see what was asked even when
 * nobody answered.
 */
#include "engine/Bridge.hpp"

#include <gtest/gtest.h>

#include "support/EngineFixture.hpp"

namespace {

namespace bridge = engine::bridge;
using engine::Value;
using engine::Values;
class BridgeTest : public testsupport::EngineFixture {};

TEST_F(BridgeTest, WithoutAHandlerEveryCallIsAbsent) {
    auto r = bridge::call("BAIDU", "login", {Value::function([](auto) { return Value(); })});
    EXPECT_TRUE(r.absent());
    // The result itself converts to false when absent, so a caller can test it without looking at
    // the value.
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.value.isNil());
    ASSERT_EQ(bridge::calls().size(), 1u);
    EXPECT_EQ(bridge::calls()[0].className, "BAIDU");
    EXPECT_EQ(bridge::calls()[0].method, "login");
    EXPECT_FALSE(bridge::calls()[0].answered);
}

TEST_F(BridgeTest, HandlersGetTheArgumentsAndTheirResultIsAnsweredEvenWhenNil) {
    Values seen;
    bridge::registerHandler("talkingdata", "onCustomEvent", [&](std::span<const Value> args) {
        // The span only views the arguments for the length of the call, so they are copied out
        // before the handler returns.
        seen.assign(args.begin(), args.end());
        return Value();
    });
    bridge::registerHandler("BAIDU", "getChannel", [](auto) { return Value("BaiDu"); });
    auto data = Value::table();
    data.set("key", 5);
    data.set("value", 7);
    auto r = bridge::call("talkingdata", "onCustomEvent", {"event_2", data});
    EXPECT_FALSE(r.absent());
    // The value is nil just as for an unanswered call, and only absent() tells the two apart.
    EXPECT_TRUE(r.value.isNil());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Value("event_2"));
    EXPECT_EQ(seen[1], data);  // the same table, not a copy
    EXPECT_EQ(bridge::call("BAIDU", "getChannel").value, Value("BaiDu"));
    EXPECT_TRUE(bridge::call("BAIDU", "logout").absent());      // other methods of the class stay absent
    EXPECT_TRUE(bridge::call("baidu", "getChannel").absent());  // names are exact
}

TEST_F(BridgeTest, CallbackObjectsCanBeAnsweredOnALaterFrame) {
    Value pending;
    bridge::registerHandler("BAIDU", "login", [&](std::span<const Value> args) {
        // Keeping the function value beyond the handler's return is what makes a later answer
        // possible.
        pending = args[0];
        return Value();
    });
    std::string token;
    bridge::call("BAIDU", "login", {Value::function([&](std::span<const Value> a) {
                     token = a[0].asString();
                     return Value();
                 })});
    // The handler has returned without answering, so the token stays empty until the next frame
    // runs the tick.
    EXPECT_EQ(token, "");
    eng().root()->nextTick([&] { pending.call({"tok"}); });
    frames(1);
    EXPECT_EQ(token, "tok");
}

TEST_F(BridgeTest, HandlersCanBeReplacedAndRemovedAlsoFromInsideACall) {
    bridge::registerHandler("C", "m", [](auto) { return Value(1); });
    // Registering the same names again replaces the earlier handler, so the call gives 2 and not
    // 1.
    bridge::registerHandler("C", "m", [](auto) { return Value(2); });
    EXPECT_EQ(bridge::call("C", "m").value, Value(2));
    bridge::registerHandler("C", "once", [](auto) {
        // The handler removes itself while it runs, so the call has to keep it alive until its
        // result has been returned.
        EXPECT_TRUE(bridge::unregisterHandler("C", "once"));
        return Value("last");
    });
    EXPECT_EQ(bridge::call("C", "once").value, Value("last"));
    EXPECT_TRUE(bridge::call("C", "once").absent());
    EXPECT_FALSE(bridge::unregisterHandler("C", "once"));
    EXPECT_TRUE(bridge::hasHandler("C", "m"));
    engine::resetAll();  // each test and each run starts with no services
    EXPECT_FALSE(bridge::hasHandler("C", "m"));
    EXPECT_TRUE(bridge::calls().empty());
}

}  // namespace
