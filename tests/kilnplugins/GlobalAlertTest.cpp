/*
 * Exercises writes to the script globals. A write through globals() logs one warning when it
 * creates a name, while the handle from disableInThisModule() and the dotted-path helpers write
 * without one. The last test covers a reset of a loaded module, whose body returns its own run
 * count so that a cached result can be told from a fresh one.
 */
#include <gtest/gtest.h>

#include "engine/Modules.hpp"
#include "kilnplugins/globalAlert.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace globalAlert = velmora::globalAlert;

class GlobalAlertTest : public testsupport::EngineFixture {};

TEST_F(GlobalAlertTest, CreatingANameWarnsOnceAndAssigningAgainIsQuiet) {
    const auto& g = globalAlert::globals();
    g.set("debugcfg", 1);
    g.set("debugcfg", 2);
    EXPECT_EQ(g.get("debugcfg"), engine::Value(2));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Warning: writing global variant debugcfg"}));

    g.remove("debugcfg");  // removed and created again warns again
    g.set("debugcfg", 3);
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(GlobalAlertTest, AnOptedOutModuleWritesWithoutWarning) {
    auto quiet = globalAlert::disableInThisModule();
    quiet.set("helpers", true);
    velmora::setGlobal("a.b.c", 5);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(velmora::getGlobal("a.b.c"), engine::Value(5));
    EXPECT_TRUE(globalAlert::globals().get("helpers").asBool());
}

TEST_F(GlobalAlertTest, GetGlobalFollowsDottedPathsAndCanMakeTheSteps) {
    EXPECT_TRUE(velmora::getGlobal("x.y").isNil());
    EXPECT_TRUE(velmora::getGlobal("x").isNil());
    // With true, the missing tables along the path are made and the last one is returned. The two
    // reads above leave x nil, so a plain read creates nothing.
    engine::Value made = velmora::getGlobal("x.y", true);
    EXPECT_TRUE(made.isTable());
    EXPECT_EQ(velmora::getGlobal("x.y"), made);
    velmora::setGlobal("n", 1);
    EXPECT_TRUE(velmora::getGlobal("n.deeper").isNil());  // a number has no fields
}

}  // namespace

namespace {

// Counts runs of the module body. It outlives a single test, so the test zeroes it first.
int dataRuns = 0;
const engine::modules::Registrar regData("test.dataModule", [](std::span<const engine::Value>) {
    return engine::Value(static_cast<long long>(++dataRuns));
});

TEST_F(GlobalAlertTest, ResetRequiredRunsAfreshAndLaterLoadsGetTheNewResult) {
    dataRuns = 0;
    EXPECT_EQ(engine::modules::require("test.dataModule"), engine::Value(1));
    EXPECT_EQ(engine::modules::require("test.dataModule"), engine::Value(1));
    EXPECT_EQ(velmora::resetRequired("test.dataModule"), engine::Value(2));
    EXPECT_EQ(engine::modules::require("test.dataModule"), engine::Value(2));
}

}  // namespace
