/*
 * Checks the queue that updates single files on demand. A test hands paths and continuations to
 * addToUpdateChain, pumps frames while the shared updater fetches from a loopback server, and then
 * looks at the order of the continuations, the requests and the cache. The rule behind these tests
 * is that a continuation runs whether its update succeeds, fails or throws.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Files.hpp"
#include "kilnplugins/updateManager.hpp"
#include "launcher/updateFiles.hpp"
#include "support/EngineFixture.hpp"
#include "support/HttpServer.hpp"

namespace {

namespace files = engine::files;
namespace um = velmora::updateManager;

class UpdateChainTest : public testsupport::EngineFixture {
protected:
    testsupport::HttpServer server;
    void SetUp() override {
        EngineFixture::SetUp();
        files::setResRoot(dataDir() / "pkg");
        files::write("res://Velmora.idx", "1 images/a.png\n0 *end*\n");
        server.set("/Velmora.rev", "2");
        server.set("/Velmora.idx.2", "2 images/a.png\n0 *end*\n");
        server.set("/images/a.png.2", "PNG2");
        velmora::updateFiles::setUpdateUrl(server.base());
        velmora::updateFiles::install();
    }
    // Gives up after 3000 frames, so a stalled queue shows up in the checks that follow and not as
    // a hang.
    void pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
};

TEST_F(UpdateChainTest, TwoRequestsForOneFileDownloadOnceAndContinueInOrder) {
    std::vector<int> order;
    um::addToUpdateChain("images/a.png", [&] { order.push_back(1); });
    um::addToUpdateChain("images/a.png", [&] { order.push_back(2); });
    // Neither index lists this path, so there is nothing to fetch for it, and it must still leave
    // the queue.
    um::addToUpdateChain("images/unlisted.png");  // no continuation: only downloads
    pumpUntil([&] { return order.size() == 2 && !um::working(); });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(server.requestCount("/images/a.png.2"), 1u);
    EXPECT_EQ(files::read("data://cache/images/a.png").value_or(""), "PNG2");
    EXPECT_EQ(velmora::updateFiles::sharedUpdater().checkFileUpdated("images/a.png").asInt(), 2);
    EXPECT_EQ(um::queued(), 0u);
}

TEST_F(UpdateChainTest, AFailedRunStillContinues) {
    // The revision file does not hold a number, so the run fails before any file is fetched.
    server.set("/Velmora.rev", "oops");
    bool continued = false;
    um::addToUpdateChain("images/a.png", [&] { continued = true; });
    pumpUntil([&] { return continued; });
    EXPECT_TRUE(continued);
    EXPECT_TRUE(logContains("更新失败"));
}

TEST_F(UpdateChainTest, ARunThatRaisesDoesNotStopTheQueue) {
    // Replaces the real updater with one that throws at once. No frames are run afterwards, so
    // both continuations must have been called inside addToUpdateChain itself.
    um::setUpdateFiles(
        [](const std::set<std::string>&, std::function<void()>, auto) { throw std::runtime_error("boom"); });
    int continued = 0;
    um::addToUpdateChain("x", [&] { ++continued; });
    um::addToUpdateChain("y", [&] { ++continued; });
    EXPECT_EQ(continued, 2);
    EXPECT_FALSE(um::working());
}

}  // namespace
