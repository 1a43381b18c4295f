// The whole way in, in-process: the boot chain against a loopback update
// server with nothing newer, the login screen against the scripted server,
// "enter the game", the loading display and the main screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config.hpp"
#include "engine/Files.hpp"
#include "engine/Modules.hpp"
#include "engine/NativeDialog.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/director.hpp"
#include "launcher/base.hpp"
#include "scripts/login.hpp"
#include "scripts/startGame.hpp"
#include "scripts/ui/createPlayerTeam.hpp"
#include "scripts/ui/launcher.hpp"
#include "scripts/ui/loadingDisplay.hpp"
#include "support/HttpServer.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;

// Modules and the bar's picture share one list so that the tests can compare their order, not just
// their presence. A native dialog is counted and answered at once, so an unexpected question shows
// up as a failed count instead of stalling the run.
class BootToMainScreenTest : public testsupport::NetFixture {
protected:
    testsupport::HttpServer updates;
    std::vector<std::string> events;  // modules entered and the loading bar's picture, in order
    int dialogs = 0;

    // The listeners go in before any module runs, so the list also holds what the boot chain
    // itself enters.
    void SetUp() override {
        NetFixture::SetUp();
        // Nothing newer than the packaged files, as tools/run serves it.
        engine::files::write("res://Velmora.idx", "0 *end*\n");
        // The 1 that ends the index path below is the revision served here. That index has the
        // same content as the packaged one, which leaves nothing to download.
        updates.set("/Velmora.rev", "1");
        updates.set("/Velmora.idx.1", "0 *end*\n");
        velmora::config::setCommandLine({updates.base(), "", ""});
        engine::dialogs::setResponder([this](const engine::dialogs::Request&, engine::dialogs::Answer answer) {
            ++dialogs;
            answer(1);
        });
        // A module may also be given as a function, which has no name to record; such entries are
        // skipped.
        velmora::director::enteringModule().add([this](const Value& m) {
            if (m.isString()) events.push_back(m.asString());
        });
        engine::textures::loaded().add([this](const engine::textures::ResourceEvent& e) {
            if (e.uri == velmora::loadingDisplay::kBar) events.push_back("loading bar");
        });
    }

    // As the platform starts the client: the configuration module, then the boot module.
    bool bootToLogin() {
        // The result is false if the launcher has not come up within the limit, so callers assert
        // it before they use current().
        engine::modules::run("config");
        engine::modules::run("main");
        return runUntil([] { return velmora::uiLauncher::current() != nullptr; }, 3000);
    }
    bool atMainScreen() const { return velmora::director::currentModule() == Value(velmora::startGame::kMainScreen); }
    // One count per command, in the order of commands(): with three commands, each sent once, this
    // is {1, 1, 1}.
    std::vector<int> startUpCounts() {
        std::vector<int> out;
        for (const auto& cmd : velmora::login::commands()) out.push_back(server().count(cmd));
        return out;
    }
    // Compares everything from the first entry of the start-up module to the end, exactly, so an
    // additional module or a second loading bar fails. What came before, such as login or team
    // creation, is left out.
    void expectLoadingThenMainScreen() {
        std::vector<std::string> tail;
        auto start = std::find(events.begin(), events.end(), velmora::startGame::kModule);
        ASSERT_NE(start, events.end()) << "the start-up ran";
        tail.assign(start, events.end());
        EXPECT_EQ(tail, (std::vector<std::string>{velmora::startGame::kModule, "loading bar",
                                                  velmora::startGame::kMainScreen}));
        // Exactly 1 for each command: a start-up that leaves one out or asks twice fails here.
        EXPECT_EQ(startUpCounts(), std::vector<int>(velmora::login::commands().size(), 1)) << "the account's data";
        EXPECT_TRUE(velmora::base::recoveryOn());
        EXPECT_EQ(dialogs, 0);
        // Shows that the update server was really asked, and that the boot did not get here by
        // passing over the check.
        EXPECT_GE(updates.requestCount("/Velmora.rev"), 1u);
    }
};

TEST_F(BootToMainScreenTest, EnterTheGameShowsTheLoadingDisplayThenTheMainScreen) {
    server().loadScript(fixture("desktop.json"));
    ASSERT_TRUE(bootToLogin());
    auto main = std::find(events.begin(), events.end(), "scripts.main");
    EXPECT_NE(main, events.end()) << "the boot chain handed over to the scripts";
    // The search starts at the hand-over, so a launcher entered before it would not count.
    EXPECT_NE(std::find(main, events.end(), velmora::uiLauncher::kModule), events.end());
    ASSERT_TRUE(velmora::uiLauncher::current()->press("bt_launcher_entergame"));
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 1200));
    expectLoadingThenMainScreen();
    EXPECT_EQ(server().count("user.createteam"), 0);
}

TEST_F(BootToMainScreenTest, ANewAccountGoesThroughTeamCreationFirst) {
    server().loadScript(fixture("newaccount.json"));
    ASSERT_TRUE(bootToLogin());
    ASSERT_TRUE(velmora::uiLauncher::current()->press("bt_launcher_entergame"));
    ASSERT_TRUE(runUntil([] { return velmora::createPlayerTeam::current() != nullptr; }, 1200));
    // Checked while the creation screen is up: start-up has to wait for the team, not run behind
    // it.
    EXPECT_EQ(std::count(events.begin(), events.end(), velmora::startGame::kModule), 0) << "no start-up without a team";
    auto team = velmora::createPlayerTeam::current();
    ASSERT_TRUE(team->nameView);
    // Taken before the press, so the request is compared with the name the screen offered.
    std::string name = team->nameView->text();
    ASSERT_TRUE(team->press("bt_found_enter"));
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 1200));
    ASSERT_TRUE(server().last("user.createteam"));
    EXPECT_EQ(server().last("user.createteam")->body.get("name"), Value(name));
    expectLoadingThenMainScreen();
}

}  // namespace
