// The texture load chain against the real shared updater and a loopback
// update server, and the audio manager's switches in the options file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "config.hpp"
#include "engine/Audio.hpp"
#include "engine/Files.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "kilnplugins/resourceManager.hpp"
#include "kilnplugins/updateManager.hpp"
#include "launcher/updateFiles.hpp"
#include "support/EngineFixture.hpp"
#include "support/HttpServer.hpp"
#include "support/TestImages.hpp"

namespace {

namespace files = engine::files;

// The packaged folder of a test, the downloaded-files filter and a loopback update server.
class ChainFixture : public testsupport::EngineFixture {
protected:
    testsupport::HttpServer server;
    void SetUp() override {
        EngineFixture::SetUp();
        files::setResRoot(dataDir() / "pkg");
        velmora::resourceFilter::addFilter(velmora::resourceFilter::downloadedFilesFilter());
        velmora::resourceFilter::install();
        files::write("res://cards/a.png", testsupport::pngBytes(testsupport::quadrantImage(4, 4)));
        server.set("/Velmora.rev", "2");
    }
    // Asks the texture load chain for the picture and runs frames until it is handed over.
    engine::Texture::Ptr request(const std::string& path) {
        // Stays null until the chain hands the texture over. The loop gives up after 3000 frames
        // and then returns null, so a stuck chain fails the caller's ASSERT instead of hanging.
        // The short sleep gives the loopback server time to answer.
        engine::Texture::Ptr got;
        velmora::resourceManager::addToImageLoadChain(path, [&](const engine::Texture::Ptr& t) { got = t; });
        for (int i = 0; i < 3000 && !got; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return got;
    }
};

class TextureChainTest : public ChainFixture {
protected:
    // An index line is a revision and a path, and "0 *end*" closes the list. The server stores
    // each file under its name plus its revision, so revision 2 of a.png is /cards/a.png.2. The
    // packaged picture is 4 wide and the server's 8, so the width tells which one was loaded.
    void SetUp() override {
        ChainFixture::SetUp();
        files::write("res://Velmora.idx", "1 cards/a.png\n0 *end*\n");
        server.set("/Velmora.idx.2", "2 cards/a.png\n0 *end*\n");
        server.set("/cards/a.png.2", testsupport::pngBytes(testsupport::quadrantImage(8, 8)));
        velmora::updateFiles::setUpdateUrl(server.base());
        velmora::updateFiles::install();
    }
};

TEST_F(TextureChainTest, AFileNotYetIndexedIsDownloadedBeforeItLoads) {
    auto first = request("cards/a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 8);  // the downloaded copy shadows the packaged one
    EXPECT_EQ(server.requestCount("/cards/a.png.2"), 1u);
    EXPECT_EQ(velmora::updateManager::checkFileUpdated("cards/a.png").asInt(), 2);
    // Now listed: loaded at once, with no further run.
    std::size_t revFetches = server.requestCount("/Velmora.rev");
    auto again = request("cards/a.png");
    // The same texture object comes back, and the unchanged count of revision requests shows that
    // no new update run was started for it.
    EXPECT_EQ(again, first);
    EXPECT_EQ(server.requestCount("/Velmora.rev"), revFetches);
    EXPECT_FALSE(velmora::updateManager::working());
}

// As the running client does it: the configuration module names the shared
// updater, which the update manager installs at its first use.
class OnDemandTest : public ChainFixture {
protected:
    // b.png is in the package but not in the packaged index, while the server lists it at revision
    // 2. It is therefore fetched when first asked for, and the packaged copy remains to fall back
    // on.
    void SetUp() override {
        ChainFixture::SetUp();
        // The packaged index and local index list a.png only; the server's lists b.png too.
        files::write("res://Velmora.idx", "1 cards/a.png\n0 *end*\n");
        files::write("res://local.index", "1 Velmora.idx\n1 cards/a.png\n0 *end*\n");
        files::write("res://cards/b.png", testsupport::pngBytes(testsupport::quadrantImage(4, 4)));
        server.set("/Velmora.idx.2", "1 cards/a.png\n2 cards/b.png\n0 *end*\n");
        server.set("/cards/b.png.2", testsupport::pngBytes(testsupport::quadrantImage(8, 8)));
        // The server's address has to be in place before the configuration module runs, so that
        // the updater it names can use it.
        velmora::config::setCommandLine({server.base(), "", ""});
        engine::modules::run("config");
    }
    // Counts the log lines that begin with the update failure message, which gives the number of
    // failed runs since the log was last cleared.
    std::size_t failures() const {
        return std::count_if(logLines().begin(), logLines().end(),
                             [](const std::string& l) { return l.rfind("更新失败", 0) == 0; });
    }
};

TEST_F(OnDemandTest, APictureTheUpdateIndexListsIsFetchedOnItsFirstDrawOnly) {
    auto first = request("cards/b.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 8) << "the fetched copy, not the packaged one";
    EXPECT_EQ(server.requestCount("/cards/b.png.2"), 1u);
    EXPECT_EQ(files::read("data://cache/cards/b.png"), testsupport::pngBytes(testsupport::quadrantImage(8, 8)));
    EXPECT_NE(files::read("data://cache/local.index").value_or("").find("2 cards/b.png\n"), std::string::npos)
        << "recorded in the local index";

    // All requests are counted here, not just those for the picture, so even a fresh look at the
    // revision file would be noticed.
    std::size_t runs = server.requests().size();
    auto second = request("cards/b.png");
    EXPECT_EQ(second, first) << "drawn from the fetched copy";
    EXPECT_EQ(server.requests().size(), runs) << "listed now: no run, no request";
    auto listed = request("cards/a.png");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->width(), 4);
    // a.png has revision 1 in both the local and the server's index, so nothing is fetched. Had it
    // been, the request would have been for this name.
    EXPECT_EQ(server.requestCount("/cards/a.png.1"), 0u);
    EXPECT_EQ(failures(), 0u);
}

TEST_F(OnDemandTest, AFailedFetchLeavesThePackagedPictureAndOneLogLine) {
    // The fetch fails in two ways: the file is missing, or its data is cut short. In both cases no
    // partial file may stay in the cache and the index must not list it, or the picture would not
    // be fetched again.
    for (auto mode : {testsupport::HttpServer::Mode::NotFound, testsupport::HttpServer::Mode::Truncate}) {
        server.set("/cards/b.png.2", testsupport::pngBytes(testsupport::quadrantImage(8, 8)), mode);
        clearLog();
        auto got = request("cards/b.png");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->width(), 4) << "the packaged picture";
        EXPECT_EQ(failures(), 1u);
        EXPECT_FALSE(files::exists("data://cache/cards/b.png"));
        EXPECT_TRUE(velmora::updateManager::checkFileUpdated("cards/b.png").isNil()) << "fetched again next time";
        // Without this release the second round could be given the picture already in memory and
        // would never try the fetch.
        velmora::resourceManager::releaseRes("cards/b.png");
    }
    EXPECT_EQ(server.requestCount("/cards/b.png.2"), 2u);
    EXPECT_EQ(server.requestCount("/Velmora.rev"), 1u) << "the shared updater keeps the revision";
}

class AudioOptionsTest : public testsupport::EngineFixture {};

TEST_F(AudioOptionsTest, AFirstStartWritesBothSwitchesToTheOptionsFile) {
    // The null backend keeps the test independent of a sound device. It is taken out again at the
    // end so that it does not stay for later tests.
    engine::audio::useBackend(std::make_shared<engine::audio::NullBackend>());
    // Asking for one switch is the first use of the manager, and that alone writes both switches
    // to the file.
    EXPECT_TRUE(velmora::audioManager::isMusicOn());
    auto text = files::read("data://options.dat");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("musicSet"), std::string::npos);
    EXPECT_NE(text->find("soundSet"), std::string::npos);
    engine::audio::useBackend(nullptr);
}

}  // namespace
