/*
 * Checks which analytics reports reach the native bridge, and in what form. Handlers are
 * registered for three methods, a fixed set of reports is sent, and the bridge's recorded calls
 * are compared. Android and iOS builds pass reports on, while the desktop build sends none. The
 * system name must be set before the first report, because that report settles which bridge is
 * used.
 */
#include <gtest/gtest.h>

#include "engine/Bridge.hpp"
#include "engine/Platform.hpp"
#include "scripts/analysismanager.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
namespace bridge = engine::bridge;
namespace analytics = velmora::analysismanager;

class AnalyticsTest : public testsupport::EngineFixture {
protected:
    // The service records what reaches it.
    void serviceListens() {
        // setAge and onMissionBegin get no handler on purpose, so of the five reports sent by
        // reportAll only three are recorded.
        for (const char* m : {"setAccount", "setAccountLevel", "onCustomEvent"})
            bridge::registerHandler("talkingdata", m, [](auto) { return Value(); });
    }
    static Value data(Value key, Value value) {
        Value d = Value::table();
        d.set("key", key);
        d.set("value", value);
        return d;
    }
    void reportAll() {
        analytics::setAccount(Value(1001), "REGISTERED", "测试服", std::nullopt);
        analytics::setAccountLevel(12);
        analytics::onCustomEvent("event_4", "卡牌吞噬", data(Value(5), Value(7)));
        analytics::setAge(20);
        analytics::onMissionBegin("x", 1, 2);
    }
};

TEST_F(AnalyticsTest, PhoneBuildsPassTheEventIdAndThePairsButNotTheLabel) {
    for (const char* os : {"android", "ios"}) {
        // Each pass starts afresh, so the system name and the handlers have to be set again after
        // the reset.
        engine::resetAll();
        engine::platform::setOsName(os);
        serviceListens();
        reportAll();
        const auto& calls = bridge::calls();
        ASSERT_EQ(calls.size(), 3u) << os << ": the other reports reach nobody";
        EXPECT_EQ(calls[0].method, "setAccount");
        // The numeric id arrives as text, and a missing account name as an empty string.
        EXPECT_EQ(calls[0].args, (engine::Values{Value("1001"), Value("REGISTERED"), Value("测试服"), Value("")}));
        EXPECT_EQ(calls[1].args, engine::Values{Value(12)});
        const auto& ev = calls[2];
        EXPECT_EQ(ev.method, "onCustomEvent");
        ASSERT_EQ(ev.args.size(), 2u) << "no label";
        EXPECT_EQ(ev.args[0], Value("event_4"));
        std::vector<std::string> pairs;
        ev.args[1].asTable()->forEach(
            [&](const Value& k, const Value& v) { pairs.push_back(k.asString() + "=" + v.toString()); });
        EXPECT_EQ(pairs, (std::vector<std::string>{"key=5", "value=7"})) << os;
    }
}

TEST_F(AnalyticsTest, TheDesktopBuildReportsNothing) {
    serviceListens();
    reportAll();
    EXPECT_TRUE(bridge::calls().empty());
}

TEST_F(AnalyticsTest, TheBridgeIsChosenOnceOnFirstUse) {
    serviceListens();
    analytics::setAccountLevel(1);  // the desktop build: none
    engine::platform::setOsName("android");
    analytics::setAccountLevel(2);
    EXPECT_TRUE(bridge::calls().empty());
}

TEST_F(AnalyticsTest, AnAccountNameAndARealIdArePassedAsText) {
    engine::platform::setOsName("android");
    serviceListens();
    // The id is a real number, and must arrive as "77" without a decimal part.
    analytics::setAccount(Value(77.0), "REGISTERED", "一服", std::string("球队"));
    ASSERT_EQ(bridge::calls().size(), 1u);
    EXPECT_EQ(bridge::calls()[0].args,
              (engine::Values{Value("77"), Value("REGISTERED"), Value("一服"), Value("球队")}));
}

}  // namespace
