// Damaged local files against the real start-up: the configuration module,
// the boot chain, the login screen and, where the file is the main screen's,
// "enter the game". Each one is named in a dialog or a warning, and the run
// goes on; none ends the client.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "config.hpp"
#include "engine/Files.hpp"
#include "engine/Modules.hpp"
#include "engine/NativeDialog.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/startGame.hpp"
#include "scripts/ui/launcher.hpp"
#include "support/HttpServer.hpp"
#include "support/NetFixture.hpp"

namespace {

namespace files = engine::files;

// What a half of a packaged file reads as: a damaged download.
std::string firstHalfOf(const std::string& uri) {
    std::string whole = files::read(uri).value_or("");
    return whole.substr(0, whole.size() / 2);
}

struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& dataDir)> damage;
    std::function<std::vector<std::string>(const std::filesystem::path& dataDir)> told;  // in a dialog or warning
    bool login;                                                                          // the login screen comes up
    bool enter = false;  // then "enter the game": the main screen becomes the module
    std::function<void()> then = {};
};

// The case's name in the test's name and its messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const char* const kCache = "data://cache/res/ui/Resources/";
std::string cached(const std::string& file) { return kCache + file; }
std::string bad(const std::filesystem::path& dataDir) { return (dataDir / "bad.ttf").string(); }
std::vector<std::string> texts(std::vector<std::string> t) { return t; }

const Case kCases[] = {
    {"FontInTheSettingsFile",
     [](const auto& dir) {
         std::ofstream(bad(dir)) << std::string(5000, '\x5a');
         files::write("data://config.json", R"({"font": ")" + bad(dir) + R"("})");
     },
     [](const auto& dir) {
         return texts(
             {"Warning: data://config.json: \"font\" needs a font the client can use: not a font file: " + bad(dir)});
     },
     true, false,
     [] {
         // The default font: the login screen's texts were laid out and drawn in it.
         auto font = velmora::sysfonts::sysfont20();
         ASSERT_TRUE(font);
         EXPECT_FALSE(font->failed());
         EXPECT_GT(font->getLineHeight().lineHeight, 0);
     }},
    {"SettingsOfTheWrongTypes",
     [](const auto&) { files::write("data://config.json", R"({"updateUrl": 5, "serverList": [], "font": {}})"); },
     [](const auto&) {
         return texts({"\"updateUrl\" needs a text, not a number", "\"serverList\" needs a text, not a table",
                       "\"font\" needs a text, not a table"});
     },
     true},
    {"LoginScreenLayout",
     [](const auto&) { files::write(cached("launcher.ccb"), std::string("\x01\x02\x03 noise", 9)); },
     [](const auto&) {
         return texts({"出现错误: ui.launcher: res://res/ui/Resources/launcher.ccb (" + cached("launcher.ccb") +
                       ") is damaged: not well-formed (invalid token) at line 1"});
     },
     false},
    {"LoginScreenSpriteSheet",
     [](const auto&) {
         files::write(cached("launcher/launcher_switch.plist"),
                      firstHalfOf("res://res/ui/Resources/launcher/launcher_switch.plist"));
     },
     [](const auto&) {
         return texts({"出现错误: ui.launcher: res://res/ui/Resources/launcher/launcher_switch.plist (" +
                       cached("launcher/launcher_switch.plist") + ") is damaged: "});
     },
     false},
    {"OptionsFileDamagedASecondTime",
     [](const auto&) {
         files::write("data://options.dat.damaged", "return {accoutName=\"kept");
         files::write("data://options.dat", "return {soundSet=");
     },
     [](const auto&) {
         return texts({"Cannot read uri @data://options.dat", "kept as "});
     },
     true, false,
     [] {
         EXPECT_EQ(files::read("data://options.dat.damaged").value_or(""), "return {accoutName=\"kept")
             << "the first kept copy stays";
         EXPECT_EQ(files::read("data://options.dat.damaged.2").value_or(""), "return {soundSet=");
     }},
    {"MainScreenLayoutCutInHalf",
     [](const auto&) { files::write(cached("mainui.ccb"), firstHalfOf("res://res/ui/Resources/mainui.ccb")); },
     [](const auto&) {
         return texts(
             {"出现错误: ui.mainui: res://res/ui/Resources/mainui.ccb (" + cached("mainui.ccb") + ") is damaged: "});
     },
     true, true},
};

class DamagedFilesTest : public testsupport::NetFixture, public ::testing::WithParamInterface<Case> {
protected:
    testsupport::HttpServer updates;
    std::vector<std::string> dialogs;  // title and text of each

    void SetUp() override {
        NetFixture::SetUp();
        engine::files::write("res://Velmora.idx", "0 *end*\n");
        updates.set("/Velmora.rev", "1");
        updates.set("/Velmora.idx.1", "0 *end*\n");
        engine::dialogs::setResponder([this](const engine::dialogs::Request& r, engine::dialogs::Answer answer) {
            dialogs.push_back(r.title + ": " + r.message);
            answer(0);
        });
        server().loadScript(fixture("desktop.json"));
    }
    bool told(const std::string& text) const {
        for (const auto& d : dialogs)
            if (d.find(text) != std::string::npos) return true;
        return logContains(text);
    }
};

TEST_P(DamagedFilesTest, IsNamedAndTheClientGoesOn) {
    const Case& c = GetParam();
    c.damage(dataDir());
    // As the executable starts the client: its flags and settings files, the
    // configuration module, then the boot module.
    velmora::config::setCommandLine({updates.base(), "", ""});
    engine::modules::run("config");
    engine::modules::run("main");
    EXPECT_EQ(runUntil([] { return velmora::uiLauncher::current() != nullptr; }), c.login);
    if (c.enter) {
        ASSERT_TRUE(velmora::uiLauncher::current()->press("bt_launcher_entergame"));
        EXPECT_TRUE(runUntil(
            [] { return velmora::director::currentModule() == engine::Value(velmora::startGame::kMainScreen); }, 1200));
    }
    for (const auto& text : c.told(dataDir())) EXPECT_TRUE(told(text)) << text;
    // The run goes on: frames keep coming and every dialog was answered.
    frames(120);
    if (c.then) c.then();
}

INSTANTIATE_TEST_SUITE_P(LocalFiles, DamagedFilesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
