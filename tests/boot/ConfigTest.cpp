#include "config.hpp"

#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "launcher/updateFiles.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace config = velmora::config;
class ConfigTest : public testsupport::EngineFixture {};

TEST_F(ConfigTest, PackagedDefaultsThenTheDataFileThenFlags) {
    EXPECT_EQ(config::settings().serverList, "res://launcher/serverlist.json");
    EXPECT_EQ(config::updateUrl(), "http://127.0.0.1:8090");

    engine::files::write("data://config.json", R"({"updateUrl":"http://10.0.0.1:81","font":"/f.ttf"})");
    config::load();
    EXPECT_EQ(config::updateUrl(), "http://10.0.0.1:81");
    EXPECT_EQ(config::settings().font, "/f.ttf");
    config::setCommandLine({"http://h:1", "data://s.json", ""});
    EXPECT_EQ(config::updateUrl(), "http://h:1");
    EXPECT_EQ(config::settings().serverList, "data://s.json");
    EXPECT_EQ(config::settings().font, "/f.ttf");  // not given on the command line
    config::load();                                // the command line still wins after a reload
    EXPECT_EQ(config::updateUrl(), "http://h:1");
}

TEST_F(ConfigTest, DamagedSettingsFileIsReportedAndSkipped) {
    engine::files::write("data://config.json", "{not json");
    config::load();
    EXPECT_EQ(config::updateUrl(), "http://127.0.0.1:8090");
    EXPECT_TRUE(logContains("data://config.json is damaged"));
}

TEST_F(ConfigTest, RunFixesTheContentAreaAndTheErrorDialog) {
    velmora::setRaiseDialog(false);
    config::run();
    EXPECT_EQ(engine::screen::contentSize(), (engine::screen::Size{960, 640}));
    EXPECT_EQ(engine::screen::contentMode(), engine::screen::ContentMode::Best);
    EXPECT_TRUE(velmora::raiseDialog());
    EXPECT_EQ(velmora::updateFiles::updateUrl(), config::updateUrl());
}

TEST_F(ConfigTest, TheSupportVariantFitsAndEmulatesASmallerScreen) {
    config::runVariant();
    EXPECT_EQ(engine::screen::contentMode(), engine::screen::ContentMode::Fit);
    EXPECT_EQ(engine::screen::viewSize(), (engine::screen::Size{800, 480}));
}

}  // namespace
