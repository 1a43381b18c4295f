/*
 * Checks the default debug record for each system name by three routes: a run of the script
 * module, the native defaults and the app-wide record. One table states what desktop and phone
 * should hold, and a helper compares a record with it in both directions, so a wrong, missing or
 * extra member fails. The app-wide record keeps the values it was made with, so a test that
 * switches the system has to reset it before comparing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Modules.hpp"
#include "engine/Platform.hpp"
#include "scripts/debugcfg.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace dc = velmora::debugcfg;
using engine::Value;

class DebugCfgTest : public testsupport::EngineFixture {};

// The members each system's defaults hold, as the data module gives them.
struct Member {
    const char* key;
    Value desktop, phone;  // nil: absent
};
const std::vector<Member>& members() {
    static const std::vector<Member> m{
        {"mode", "normal", "normal"}, {"totalTime", 180, 180},    {"showPlayerPosName", false, {}},
        {"loading", {}, true},        {"guide", true, true},      {"channel", "pre", "pre"},
        {"lottery", true, true},      {"gameskip", false, true},  {"debugRole", true, {}},
        {"debugmode", {}, {}},        {"GlobalCamera", {}, {}},   {"useLogicMap", {}, {}},
        {"allNormalPass", {}, {}},    {"showPlayerName", {}, {}},
    };
    return m;
}

// The first loop checks the listed members and counts the non-nil ones wanted: 8 on desktop, where
// false counts as present, and 7 on a phone. The second count goes over the record itself, so a
// member unknown to the table fails as well. The system text only labels failures.
void expectDefaults(const Value& record, bool desktop, const std::string& system) {
    ASSERT_TRUE(record.isTable()) << system;
    std::size_t present = 0;
    for (const auto& m : members()) {
        const Value& want = desktop ? m.desktop : m.phone;
        EXPECT_TRUE(record.get(m.key) == want) << system << " " << m.key << ": " << record.get(m.key).toString();
        present += want.isNil() ? 0 : 1;
    }
    std::size_t count = 0;
    for (const auto& entry : record.asTable()->entries()) count += entry.second.isNil() ? 0 : 1;
    EXPECT_EQ(count, present) << system << ": no other members";
}

TEST_F(DebugCfgTest, DefaultsFollowTheSystemTheEngineReports) {
    struct Case {
        const char* system;
        bool desktop;
    };
    for (const Case c : {Case{"win32", true}, Case{"android", false}, Case{"ios", false}}) {
        engine::platform::setOsName(c.system);
        expectDefaults(engine::modules::run("debugcfg"), c.desktop, c.system);
        expectDefaults(dc::toValue(dc::defaults()), c.desktop, c.system);
        dc::resetToDefaults();  // the app-wide record is made once, under the system of its time
        expectDefaults(dc::toValue(dc::current()), c.desktop, c.system);
    }
}

TEST_F(DebugCfgTest, TheDesktopIsTheDefaultSystem) {
    EXPECT_TRUE(engine::platform::isDesktop());
    expectDefaults(engine::modules::run("debugcfg"), true, "unemulated");
    EXPECT_EQ(dc::current().matchTime(), 180);
    EXPECT_EQ(dc::current().debugRole, true);
    EXPECT_FALSE(dc::current().loading.has_value());
}

TEST_F(DebugCfgTest, EveryRunOfTheModuleIsAFreshRecord) {
    // The first record is changed before the second run, so a table shared between runs would show
    // "testArea" here.
    Value first = engine::modules::run("debugcfg");
    first.set("mode", "testArea");
    first.set("debugmode", true);
    Value second = engine::modules::run("debugcfg");
    EXPECT_EQ(second.get("mode").asString(), "normal");
    EXPECT_TRUE(second.get("debugmode").isNil());
}

TEST_F(DebugCfgTest, TheAppWideRecordChangesUntilItIsReset) {
    engine::platform::setOsName("android");
    dc::current().mode.reset();  // as the phones' start-up does
    dc::current().GlobalCamera = true;
    dc::current().totalTime.reset();
    EXPECT_FALSE(dc::current().mode.has_value());
    EXPECT_EQ(dc::current().matchTime(), 180) << "no match length means the usual one";
    EXPECT_TRUE(engine::modules::run("debugcfg").get("mode") == Value("normal")) << "the module is untouched";

    dc::resetToDefaults();
    expectDefaults(dc::toValue(dc::current()), false, "android after the reset");

    dc::current().totalTime = 30;
    EXPECT_EQ(dc::current().matchTime(), 30);
    // The engine reset has to undo both the "android" name and the 30 set above, which is why the
    // full desktop defaults are compared afterwards.
    engine::resetAll();
    EXPECT_TRUE(engine::platform::isDesktop());
    expectDefaults(dc::toValue(dc::current()), true, "after an engine reset");
}

}  // namespace
