#include "config.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/Files.hpp"
#include "engine/Font.hpp"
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

    const std::string font = engine::fonts::systemFontPath().string();  // a font the client can use
    ASSERT_FALSE(font.empty());
    engine::files::write("data://config.json", R"({"updateUrl":"http://10.0.0.1:81","font":")" + font + R"("})");
    config::load();
    EXPECT_EQ(config::updateUrl(), "http://10.0.0.1:81");
    EXPECT_EQ(config::settings().font, font);
    // The arguments go in the order update address, server list, font, and take effect at once,
    // without another load().
    config::setCommandLine({"http://h:1", "data://s.json", ""});
    EXPECT_EQ(config::updateUrl(), "http://h:1");
    EXPECT_EQ(config::settings().serverList, "data://s.json");
    EXPECT_EQ(config::settings().font, font);  // not given on the command line
    config::load();                            // the command line still wins after a reload
    EXPECT_EQ(config::updateUrl(), "http://h:1");
}

TEST_F(ConfigTest, DamagedSettingsFileIsReportedAndSkipped) {
    engine::files::write("data://config.json", "{not json");
    config::load();
    EXPECT_EQ(config::updateUrl(), "http://127.0.0.1:8090");
    EXPECT_TRUE(logContains("data://config.json is damaged"));
}

// A value a settings file gets wrong is named with its key and what it
// needs, once, and the setting keeps what the packaged file gave.
TEST_F(ConfigTest, UnusableValuesAreNamedAndIgnored) {
    // 5000 bytes that are no font: the file exists and can be opened, so the warning must come
    // from looking at its content, not from a missing path.
    std::ofstream(dataDir() / "bad.ttf") << std::string(5000, '\x7f');
    std::string bad = (dataDir() / "bad.ttf").string();
    struct Case {
        std::string json;
        std::vector<std::string> warnings;  // each in one warning line, in order
    };
    const Case cases[] = {
        {R"({"updateUrl": 5, "serverList": [], "font": {}})",
         {"\"updateUrl\" needs a text, not a number", "\"serverList\" needs a text, not a table",
          "\"font\" needs a text, not a table"}},
        {R"({"updateUrl": "ftp://h", "serverList": "http://x/list", "newsPage": true})",
         {"\"updateUrl\" needs an address like http://host:port, not \"ftp://h\"",
          "\"serverList\" needs a res:// or data:// path, not \"http://x/list\"",
          "\"newsPage\" needs a text, not a boolean"}},
        {R"({"font": ")" + bad + R"("})", {"\"font\" needs a font the client can use: not a font file: " + bad}},
        {R"(["a list"])", {"\"(the file)\" needs a JSON object, not a list"}},
        {"7", {"\"(the file)\" needs a JSON object, not a number"}},
    };
    for (const auto& c : cases) {
        engine::files::write("data://config.json", c.json);
        // The log is emptied before each reload, so the lines counted below belong to this case
        // alone.
        clearLog();
        config::load();
        std::vector<std::string> got;
        // For a line without a line break find() gives npos, and substr() then keeps the whole of
        // it.
        for (const auto& line : logLines())
            if (line.rfind("Warning: data://config.json: ", 0) == 0) got.push_back(line.substr(0, line.find('\n')));
        // An equal count rules out repeated or extra warnings, and the loop below needs it to
        // index c.warnings, so a mismatch ends the test here.
        ASSERT_EQ(got.size(), c.warnings.size()) << c.json;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NE(got[i].find(c.warnings[i]), std::string::npos) << got[i];
            EXPECT_NE(got[i].find("; ignored"), std::string::npos) << got[i];
        }
        // The packaged settings stay.
        EXPECT_EQ(config::updateUrl(), "http://127.0.0.1:8090") << c.json;
        EXPECT_EQ(config::settings().serverList, "res://launcher/serverlist.json") << c.json;
        EXPECT_EQ(config::settings().font, "") << c.json;
    }
}

TEST_F(ConfigTest, RunFixesTheContentAreaAndTheErrorDialog) {
    // Switched off first, so that finding it on afterwards proves run() did it.
    velmora::setRaiseDialog(false);
    config::run();
    EXPECT_EQ(engine::screen::contentSize(), (engine::screen::Size{960, 640}));
    EXPECT_EQ(engine::screen::contentMode(), engine::screen::ContentMode::Best);
    EXPECT_TRUE(velmora::raiseDialog());
    // run() must also pass the address in force to the updater, which has a getter of its own.
    EXPECT_EQ(velmora::updateFiles::updateUrl(), config::updateUrl());
}

TEST_F(ConfigTest, TheSupportVariantFitsAndEmulatesASmallerScreen) {
    config::runVariant();
    EXPECT_EQ(engine::screen::contentMode(), engine::screen::ContentMode::Fit);
    EXPECT_EQ(engine::screen::viewSize(), (engine::screen::Size{800, 480}));
}

}  // namespace
