/*
 * Follows image requests from addToImageLoadChain through an optional download to the loaded
 * texture and its onLoad. Each request with an onLoad raises that texture's count, while its
 * memory is added to the total once per load. When the total reaches the maximum, the least
 * requested texture is released, the oldest first among equals, but not the one just handed out.
 * Most tests set NO_UPDATE so that no updater is involved; the later ones install a fake through
 * updateManager.
 */
#include "kilnplugins/resourceManager.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine/Files.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/updateManager.hpp"
#include "support/EngineFixture.hpp"
#include "support/TestImages.hpp"

namespace {

namespace rm = velmora::resourceManager;
namespace um = velmora::updateManager;
using engine::Texture;

class ResourceManager : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
    }
    // The callbacks live in updateManager, outside the fixture, and the fake updater's callback
    // holds a pointer to this object. They must be cleared before it is destroyed.
    void TearDown() override {
        um::setUpdateFiles({});
        um::setCheckFileUpdated({});
        EngineFixture::TearDown();
    }
    // A w × h picture costs w * h * 4 bytes once loaded.
    static void put(const std::string& uri, int w, int h) {
        ASSERT_TRUE(engine::files::write(uri, testsupport::pngBytes(testsupport::quadrantImage(w, h))));
    }
    // Requests `path` and runs frames until its onLoad has been called.
    Texture::Ptr request(const std::string& path) {
        Texture::Ptr got;
        rm::addToImageLoadChain(path, [&](const Texture::Ptr& t) { got = t; });
        // A texture that is already loaded is delivered inside the call above and needs no frame.
        // After five frames without an answer the result is null, so checking it also checks that
        // the queue moved on.
        for (int i = 0; i < 5 && !got; ++i) frames(1);
        return got;
    }
    // Downloads answered at once, recording each requested path.
    void fakeUpdater(std::function<engine::Value(const std::string&)> check) {
        // The answer of check decides what happens to a path: a number means it is listed and
        // needs no download, while nil or false sends it to the updater. The callback runs at
        // once, so no test waits for a network.
        um::setCheckFileUpdated(std::move(check));
        um::setUpdateFiles([this](const std::set<std::string>& paths, std::function<void()> cb,
                                  std::function<void(const std::string&)>) {
            downloads.insert(downloads.end(), paths.begin(), paths.end());
            cb();
        });
    }
    std::vector<std::string> downloads;
};

TEST_F(ResourceManager, LoadsOnALaterFrameAndCountsEachRequest) {
    put("res://a.png", 16, 16);
    velmora::globals().NO_UPDATE = true;
    Texture::Ptr a = request("a.png");
    ASSERT_TRUE(a && a->ready());
    EXPECT_EQ(a->uri(), "res://a.png");
    EXPECT_EQ(rm::count(a), 1);
    // 16 × 16 × 4 bytes are 1024, exactly 1 KB.
    EXPECT_DOUBLE_EQ(rm::totalKB(), 1.0);
    // Already loaded: onLoad at once, the count goes up, the total does not.
    int calls = 0;
    rm::addToImageLoadChain("a.png", [&](const Texture::Ptr& t) {
        ++calls;
        EXPECT_EQ(t, a);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rm::count(a), 2);
    EXPECT_DOUBLE_EQ(rm::totalKB(), 1.0);
    // Without onLoad nothing is counted.
    rm::addToImageLoadChain("a.png");
    frames(2);
    EXPECT_EQ(rm::count(a), 2);
}

TEST_F(ResourceManager, AMissingFileEndsTheWaitWithAnEmptyTextureAndCountsNothing) {
    velmora::globals().NO_UPDATE = true;
    Texture::Ptr t = request("missing.png");
    ASSERT_TRUE(t);
    // onLoad is still called, with a texture in the failed state, so a caller waiting for it is
    // not left hanging.
    EXPECT_EQ(t->state(), Texture::State::Failed);
    EXPECT_EQ(rm::counted(), 0u);
}

TEST_F(ResourceManager, ReachingTheBudgetExactlyReleasesTheOldestLeastRequested) {
    velmora::globals().NO_UPDATE = true;
    rm::setMaxKB(4);
    put("res://a.png", 16, 16);  // 1 KB
    put("res://b.png", 16, 16);  // 1 KB
    put("res://c.png", 16, 32);  // 2 KB
    auto a = request("a.png");
    auto b = request("b.png");
    EXPECT_EQ(rm::counted(), 2u);
    // Clears earlier lines so that the single release message can be counted.
    clearLog();
    auto c = request("c.png");  // 4 KB: at the maximum
    // The total is 1 + 1 + 2 = 4, and reaching the maximum is enough to release. a and b were each
    // requested once, so age decides and a goes, leaving 3.
    EXPECT_EQ(a->state(), Texture::State::Unloaded);
    EXPECT_TRUE(b->ready());
    EXPECT_TRUE(c->ready());
    EXPECT_DOUBLE_EQ(rm::totalKB(), 3.0);
    EXPECT_EQ(rm::count(a), 0);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], "主动释放内存:\tres://a.png\t1\t1");
    // A released texture requested again is counted anew (and now b is the oldest).
    auto a2 = request("a.png");
    EXPECT_NE(a2, a);
    EXPECT_TRUE(a2->ready());
    EXPECT_EQ(b->state(), Texture::State::Unloaded);
    EXPECT_DOUBLE_EQ(rm::totalKB(), 3.0);
}

TEST_F(ResourceManager, NeverReleasesTheTextureJustHandedOut) {
    velmora::globals().NO_UPDATE = true;
    rm::setMaxKB(4);
    put("res://a.png", 16, 16);
    put("res://big.png", 32, 32);  // 4 KB alone
    auto a = request("a.png");
    rm::addToImageLoadChain("a.png", [](const Texture::Ptr&) {});  // a: count 2
    // a is the only other texture, so it goes although it was asked for more often.
    auto big = request("big.png");
    EXPECT_TRUE(big->ready());
    EXPECT_EQ(a->state(), Texture::State::Unloaded);
    // The total was 1 + 4 = 5 before a went. It still stands at the maximum, but big is the only
    // texture left and is kept.
    EXPECT_DOUBLE_EQ(rm::totalKB(), 4.0);
}

TEST_F(ResourceManager, AloneOverTheBudgetReleasesNothing) {
    velmora::globals().NO_UPDATE = true;
    rm::setMaxKB(4);
    put("res://big.png", 32, 32);
    auto big = request("big.png");
    EXPECT_TRUE(big->ready());
    EXPECT_EQ(rm::count(big), 1);
    EXPECT_TRUE(logContains("nothing to release besides res://big.png"));
    EXPECT_FALSE(logContains("主动释放内存:"));
}

TEST_F(ResourceManager, ReleaseResUnloadsButKeepsTheBudget) {
    velmora::globals().NO_UPDATE = true;
    put("res://a.png", 16, 16);
    auto a = request("a.png");
    // Only the texture's memory is freed here. Count and total stay as they were, unlike a release
    // made by the budget, which takes both back.
    rm::releaseRes("res://a.png");
    EXPECT_EQ(a->state(), Texture::State::Unloaded);
    EXPECT_EQ(rm::count(a), 1);
    EXPECT_DOUBLE_EQ(rm::totalKB(), 1.0);
}

TEST_F(ResourceManager, AsksTheSharedUpdaterAndDownloadsWhatItDoesNotList) {
    put("res://cards/listed.png", 16, 16);
    put("res://cards/new.png", 16, 16);
    fakeUpdater(
        [](const std::string& path) { return path == "cards/listed.png" ? engine::Value(3) : engine::Value(); });
    EXPECT_TRUE(request("cards/listed.png"));
    EXPECT_TRUE(downloads.empty());
    EXPECT_TRUE(request("res://cards/new.png"));
    EXPECT_EQ(downloads, std::vector<std::string>{"cards/new.png"});
}

TEST_F(ResourceManager, QueuesEveryPathUntilTheUpdaterHasLoadedItsIndex) {
    put("res://a.png", 16, 16);
    fakeUpdater([](const std::string&) { return engine::Value(false); });
    EXPECT_TRUE(request("a.png"));
    EXPECT_EQ(downloads, std::vector<std::string>{"a.png"});
    // No updater installed at all: queued too, and the queue still continues.
    um::setCheckFileUpdated({});
    // a.png is already loaded by now, yet it is downloaded once more: the updater is consulted
    // before the loaded texture is looked up.
    EXPECT_TRUE(request("a.png"));
    EXPECT_EQ(downloads.size(), 2u);
}

TEST_F(ResourceManager, ASheetDownloadsItsImageThenItsDescription) {
    put("res://sheets/s.png", 16, 16);
    fakeUpdater([](const std::string&) { return engine::Value(); });
    Texture::Ptr got;
    rm::addToPlistLoadChain("sheets/s.png", [&](const Texture::Ptr& t) { got = t; });
    frames(2);
    // The second path is the image's own with its extension replaced by .plist, and it is
    // requested after the image.
    EXPECT_EQ(downloads, (std::vector<std::string>{"sheets/s.png", "sheets/s.plist"}));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->uri(), "res://sheets/s.png");
}

TEST_F(ResourceManager, NoUpdateSkipsTheUpdater) {
    put("res://a.png", 16, 16);
    int asked = 0;
    fakeUpdater([&](const std::string&) {
        ++asked;
        return engine::Value();
    });
    // Set before the module first ran: never asked, even once the mark is gone.
    velmora::globals().NO_UPDATE = true;
    // The first request is what fixes the decision, so the flag has to be set before it.
    EXPECT_TRUE(request("a.png"));
    velmora::globals().NO_UPDATE = false;
    EXPECT_TRUE(request("a.png"));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(downloads.empty());
}

TEST_F(ResourceManager, NoUpdateSetLaterStopsQueueing) {
    put("res://a.png", 16, 16);
    fakeUpdater([](const std::string&) { return engine::Value(); });
    EXPECT_TRUE(request("a.png"));
    EXPECT_EQ(downloads.size(), 1u);
    // In this direction the flag works at once: the next request gets its texture without another
    // download.
    velmora::globals().NO_UPDATE = true;
    EXPECT_TRUE(request("a.png"));
    EXPECT_EQ(downloads.size(), 1u);
}

}  // namespace
