/*
 * Runs the client's start against a local HTTP server and watches for the moment the main script
 * module loads. The fixture sets up a packaged file index at revision 1 and a server offering
 * revision 2, and answers the error dialogs by pressing queued buttons. The tests then vary the
 * server, the address, the platform or the update switch, and check the dialogs, the fetched files
 * and the number of loads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "boot.hpp"
#include "config.hpp"
#include "engine/Files.hpp"
#include "engine/Modules.hpp"
#include "engine/NativeDialog.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "launcher/logo.hpp"
#include "launcher/main.hpp"
#include "support/EngineFixture.hpp"
#include "support/HttpServer.hpp"

namespace {

namespace files = engine::files;
using testsupport::HttpServer;

// Shared by all tests here, because the registrar below lives outside the fixture; SetUp puts it
// back to zero.
int mainLoads = 0;
// A main script module that does nothing but count its loads, so a test can tell when the boot
// chain has ended and that it ended once.
engine::modules::Registrar scriptsMain("scripts.main", [](std::span<const engine::Value>) {
    ++mainLoads;
    return engine::Value();
});

class BootChainTest : public testsupport::EngineFixture {
protected:
    HttpServer server;
    std::vector<engine::dialogs::Request> dialogs;
    std::vector<int> answers;  // buttons to press, in order

    void SetUp() override {
        EngineFixture::SetUp();
        mainLoads = 0;
        files::setResRoot(dataDir() / "pkg");
        // Each line is a revision and a path. All three files stand at 1 here and at 2 on the
        // server, so each one is due for an update.
        files::write("res://Velmora.idx", "1 kilnplugins/a.txt\n1 launcher/b.txt\n1 res/c.txt\n0 *end*\n");
        server.set("/Velmora.rev", "2");
        server.set("/Velmora.idx.2", "2 kilnplugins/a.txt\n2 launcher/b.txt\n2 res/c.txt\n0 *end*\n");
        // The server's files carry the revision as a suffix, so a.txt at revision 2 is asked for
        // as a.txt.2.
        server.set("/kilnplugins/a.txt.2", "A");
        server.set("/launcher/b.txt.2", "B");
        server.set("/res/c.txt.2", "C");
        useServer(server.base());
        engine::dialogs::setResponder([this](const engine::dialogs::Request& r, engine::dialogs::Answer answer) {
            dialogs.push_back(r);
            // With nothing queued the dialog gets button 1, "取消", so an unexpected dialog is
            // recorded and the boot still goes on.
            int button = answers.empty() ? 1 : answers.front();
            // Taken off the queue before the answer is given, so that a dialog raised from within
            // the answer finds the next button.
            if (!answers.empty()) answers.erase(answers.begin());
            answer(button);
        });
    }
    void useServer(const std::string& url) { velmora::config::setCommandLine({url, "", ""}); }
    // Runs frames until `done` holds, with a short real sleep after each so that the sockets get
    // time to work. It gives up quietly after 3000 rounds, so the checks after it must test the
    // result themselves.
    void pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
};

TEST_F(BootChainTest, BothStagesFetchTheirFilesThenTheScriptsMainModuleLoads) {
    // As the platform starts the client: the configuration module, then the boot module.
    engine::modules::run("config");
    engine::modules::run("main");
    pumpUntil([] { return mainLoads > 0; });
    EXPECT_EQ(mainLoads, 1);
    EXPECT_TRUE(dialogs.empty());
    for (const char* f : {"kilnplugins/a.txt", "launcher/b.txt", "res/c.txt"})
        EXPECT_TRUE(files::exists(std::string("data://cache/") + f)) << f;
    // The progress text is that of the last stage, which had a single file to fetch.
    EXPECT_EQ(velmora::launcher::progressText(), "更新资源数量:1/1");
    // The two stages share one index of three files: one stage takes two of them, the other the
    // remaining one.
    EXPECT_TRUE(logContains("2 of 3 files need to be update."));
    EXPECT_TRUE(logContains("1 of 3 files need to be update."));
}

TEST_F(BootChainTest, UnreachableServerAsksAndCancelStopsAllUpdating) {
    // Nothing listens on this port, so the connection is refused at once and no time-out has to
    // pass.
    useServer("http://127.0.0.1:" + std::to_string(testsupport::closedPort()));
    answers = {1};  // 取消
    velmora::boot::run();
    pumpUntil([] { return mainLoads > 0; });
    EXPECT_EQ(mainLoads, 1);
    ASSERT_EQ(dialogs.size(), 1u);  // the second stage never runs
    EXPECT_EQ(dialogs[0].title, "错误");
    EXPECT_EQ(dialogs[0].buttons, (std::vector<std::string>{"重试", "取消"}));
    // Shown as it reads: the markup's "||" is one bar.
    EXPECT_EQ(dialogs[0].message, "111|连接网络不成功，是否重试？" + velmora::config::updateUrl());
    // Cancelling sets the same switch that a start without updates uses.
    EXPECT_TRUE(velmora::globals().NO_UPDATE);
    EXPECT_EQ(velmora::launcher::progressText(), "更新资源数量:");
}

TEST_F(BootChainTest, RetryRunsTheStageAgain) {
    server.set("/Velmora.rev", "broken");
    answers = {0};  // 重试, after which the server answers
    // Replaces the fixture's responder: it mends the revision first and then presses "重试", so the
    // repeated stage reads 2 where the first try read "broken".
    engine::dialogs::setResponder([this](const engine::dialogs::Request& r, engine::dialogs::Answer answer) {
        dialogs.push_back(r);
        server.set("/Velmora.rev", "2");
        answer(0);
    });
    velmora::boot::run();
    pumpUntil([] { return mainLoads > 0; });
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(velmora::globals().NO_UPDATE);
    EXPECT_TRUE(files::exists("data://cache/res/c.txt"));
}

// An update address the HTTP client refuses fails the stage like any other
// error: the dialog, and again after each "重试", until "取消" goes on.
TEST_F(BootChainTest, ARefusedAddressAsksAgainAfterEachRetry) {
    // The underscore in the host name is what gets the address refused, before any connection is
    // tried.
    useServer("http://update_host:8090");
    answers = {0, 0, 1};  // 重试, 重试, 取消
    velmora::boot::run();
    pumpUntil([] { return mainLoads > 0; });
    EXPECT_EQ(mainLoads, 1);
    // Two retries and one cancel: three dialogs, each with the same message.
    ASSERT_EQ(dialogs.size(), 3u);
    for (const auto& d : dialogs)
        EXPECT_EQ(d.message,
                  "Invalid url: http://update_host:8090/Velmora.rev|连接网络不成功，是否重试？http://update_host:8090");
    EXPECT_TRUE(velmora::globals().NO_UPDATE);
}

// An update server that never answers the connect ends the stage after the
// connect time-out with the dialog, on the virtual clock.
TEST_F(BootChainTest, AnUnansweredConnectEndsInTheDialog) {
    testsupport::UnansweredPort silent;
    useServer("http://127.0.0.1:" + std::to_string(silent.port()));
    answers = {1};
    velmora::boot::run();
    // No dialog after 9.5 seconds and one after 10.5 puts the time-out between the two.
    advance(9.5);
    EXPECT_TRUE(dialogs.empty());
    advance(1.0);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].message.rfind("110|连接网络不成功，是否重试？", 0), 0u) << dialogs[0].message;
    frames(2);
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(BootChainTest, NotUpdatingSkipsBothStages) {
    velmora::globals().NO_UPDATE = true;
    velmora::boot::run();
    pumpUntil([] { return mainLoads > 0; });
    EXPECT_EQ(mainLoads, 1);
    // Not even the revision file was asked for.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(BootChainTest, PhoneBuildsOfTheBaiDuChannelShowTheLogoFirst) {
    engine::platform::setOsName("android");
    velmora::globals().NO_UPDATE = true;
    EXPECT_EQ(velmora::logo::logos(), (std::vector<std::string>{"res://launcher/images/logo_BaiDu.png"}));
    velmora::launcher::run();
    // The three phases add up to 3.1 s: at 3.0 the logo is still fading, and at 3.3 the main
    // module has loaded.
    advance(3.0);  // fade in 0.8 s, hold 1.5 s, fade out 0.8 s
    EXPECT_EQ(mainLoads, 0);
    advance(0.3);
    EXPECT_EQ(mainLoads, 1);
}

// The logo's preload list is a data table like any other: a downloaded copy shadows the packaged one.
TEST_F(BootChainTest, TheLogoPreloadListIsReadThroughTheResourceFilter) {
    files::write("res://settings/loadingLauncher.json", R"({"reslist": ["res://packaged.png"]})");
    files::write("data://cache/settings/loadingLauncher.json",
                 R"({"reslist": ["res://a.png"], "ccbList": ["ui/b.ccb"], "actionList2": ["c.plist", "d.plist"]})");
    velmora::resourceFilter::addFilter(velmora::resourceFilter::downloadedFilesFilter());
    auto list = velmora::logo::preloadList();
    EXPECT_EQ(list.images, std::vector<std::string>{"res://a.png"});
    EXPECT_EQ(list.layouts, std::vector<std::string>{"ui/b.ccb"});
    EXPECT_EQ(list.animations, (std::vector<std::string>{"c.plist", "d.plist"}));

    // Starts the modules afresh, so that the list is read anew from the packaged copy.
    engine::resetAll();
    files::write("res://settings/loadingLauncher.json", R"({"reslist": ["res://a.png", 5]})");
    EXPECT_TRUE(velmora::logo::preloadList().images.empty());
    // Positions in the message count from 1, so the 5 is entry 2. One bad entry empties the whole
    // image list, the good first entry included.
    EXPECT_TRUE(logContains("logo: settings.loadingLauncher.reslist[2]: expected a text, got 5"));
}

TEST_F(BootChainTest, TheSystemFontVariantStaysOnTheUpdateScreen) {
    velmora::launcher::runWithSystemFont();
    pumpUntil([this] { return files::exists("data://cache/res/c.txt"); });
    // A few more frames after the last file arrives, in which a main module that was going to load
    // would have done so.
    frames(3);
    EXPECT_EQ(mainLoads, 0);
    EXPECT_EQ(velmora::launcher::progressText(), "更新资源数量:1/1");
}

TEST_F(BootChainTest, TheDesktopBuildNeverShowsTheLogo) {
    velmora::globals().NO_UPDATE = true;
    velmora::launcher::run();
    // One frame is enough here, where the logo would have held the load back for over three
    // seconds.
    frames(1);
    EXPECT_EQ(mainLoads, 1);
}

}  // namespace
