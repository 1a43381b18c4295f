// The texture load chain against the real shared updater and a loopback
// update server, and the audio manager's switches in the options file.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Audio.hpp"
#include "engine/Files.hpp"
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

class TextureChainTest : public testsupport::EngineFixture {
protected:
    testsupport::HttpServer server;
    void SetUp() override {
        EngineFixture::SetUp();
        files::setResRoot(dataDir() / "pkg");
        velmora::resourceFilter::addFilter(velmora::resourceFilter::downloadedFilesFilter());
        velmora::resourceFilter::install();
        files::write("res://Velmora.idx", "1 cards/a.png\n0 *end*\n");
        files::write("res://cards/a.png", testsupport::pngBytes(testsupport::quadrantImage(4, 4)));
        server.set("/Velmora.rev", "2");
        server.set("/Velmora.idx.2", "2 cards/a.png\n0 *end*\n");
        server.set("/cards/a.png.2", testsupport::pngBytes(testsupport::quadrantImage(8, 8)));
        velmora::updateFiles::setUpdateUrl(server.base());
        velmora::updateFiles::install();
    }
    engine::Texture::Ptr request(const std::string& path) {
        engine::Texture::Ptr got;
        velmora::resourceManager::addToImageLoadChain(path, [&](const engine::Texture::Ptr& t) { got = t; });
        for (int i = 0; i < 3000 && !got; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return got;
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
    EXPECT_EQ(again, first);
    EXPECT_EQ(server.requestCount("/Velmora.rev"), revFetches);
    EXPECT_FALSE(velmora::updateManager::working());
}

class AudioOptionsTest : public testsupport::EngineFixture {};

TEST_F(AudioOptionsTest, AFirstStartWritesBothSwitchesToTheOptionsFile) {
    engine::audio::useBackend(std::make_shared<engine::audio::NullBackend>());
    EXPECT_TRUE(velmora::audioManager::isMusicOn());
    auto text = files::read("data://options.dat");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("musicSet"), std::string::npos);
    EXPECT_NE(text->find("soundSet"), std::string::npos);
    engine::audio::useBackend(nullptr);
}

}  // namespace
