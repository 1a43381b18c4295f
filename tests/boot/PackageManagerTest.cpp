#include "launcher/packageManager.hpp"

#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace pm = velmora::packageManager;
class PackageManagerTest : public testsupport::EngineFixture {};

TEST_F(PackageManagerTest, StatesAreSavedAtOnceAndReadBackAfterARestart) {
    EXPECT_EQ(pm::getPkgStatus("maps"), 0);
    pm::setPkgStartUpdate("maps");
    pm::setPkgComplete("voice");
    EXPECT_EQ(pm::getPkgStatus("maps"), 1);
    ASSERT_TRUE(engine::files::exists("data://packageUpdateRecord.dat"));
    engine::resetAll();  // a new run reads the file
    engine::files::setDataRoot(dataDir());
    EXPECT_EQ(pm::getPkgStatus("maps"), 1);
    EXPECT_EQ(pm::getPkgStatus("voice"), 2);
    pm::setPkgUncomplete("voice");
    EXPECT_EQ(pm::getPkgCompleteList().get("voice").asInt(), 0);
}

TEST_F(PackageManagerTest, DamagedFileLeavesTheMapEmpty) {
    engine::files::write("data://packageUpdateRecord.dat", "return {packages = {maps = ");
    EXPECT_EQ(pm::getPkgStatus("maps"), 0);
    EXPECT_TRUE(pm::getPkgCompleteList().isTable());
}

TEST_F(PackageManagerTest, AStatusTheFieldCannotHoldCountsAsNone) {
    engine::files::write("data://packageUpdateRecord.dat",
                         "return {packages = {maps = 1e300, voice = 2.0, music = -4294967296, art = 1.5}}");
    EXPECT_EQ(pm::getPkgStatus("maps"), 0);
    EXPECT_EQ(pm::getPkgStatus("voice"), 2);
    EXPECT_EQ(pm::getPkgStatus("music"), 0);
    EXPECT_EQ(pm::getPkgStatus("art"), 0);
    // -4294967296 is -2^32, which cut to 32 bits would also give 0, so only this log line shows
    // that the value was refused.
    EXPECT_TRUE(logContains("packageManager: music has no status: -4294967296"));
}

}  // namespace
