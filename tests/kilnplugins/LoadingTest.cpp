/*
 * Exercises the resource loader, which keeps one current batch and works through it in order as
 * frames pass. startLoad replaces the batch and addLoad extends it; each call brings its own
 * callbacks, one for every resource and one for the end. Nothing is loaded inside these calls, so
 * tests step frames by hand and then look at the batch, the recorded order and the finish count.
 * Sounds go to a null backend that records the calls it gets.
 */
#include "kilnplugins/loading.hpp"

#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "support/EngineFixture.hpp"
#include "support/TestImages.hpp"

namespace {

namespace ld = velmora::loading;

class Loading : public testsupport::EngineFixture {
protected:
    // All three picture names hold the same PNG bytes. The sound file is only a stub, as the null
    // backend is checked for the load call alone.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        engine::audio::useBackend(sound);
        auto png = testsupport::pngBytes(testsupport::quadrantImage(4, 4));
        for (auto name : {"a.png", "b.jpg", "c.bmp"})
            ASSERT_TRUE(engine::files::write(std::string("res://") + name, png));
        ASSERT_TRUE(engine::files::write("res://s.wav", "RIFF"));
    }
    // The backend is set engine-wide, so it is taken off before the base tear-down lest it carry
    // over into the next test.
    void TearDown() override {
        engine::audio::useBackend(nullptr);
        EngineFixture::TearDown();
    }
    std::shared_ptr<engine::audio::NullBackend> sound = std::make_shared<engine::audio::NullBackend>();
    std::vector<std::string> order;
    int done = 0;
    ld::OnLoad record() {
        return [this](const ld::ResourcePtr& r) { order.push_back(r->uri); };
    }
    std::function<void()> finish() {
        return [this] { ++done; };
    }
};

TEST_F(Loading, LoadsInOrderAcrossFramesThenCallsBack) {
    ld::startLoad({"a.png", "s.wav", "res://b.jpg", "c.bmp"}, finish(), record());
    ASSERT_EQ(ld::current().size(), 4u);
    EXPECT_FALSE(ld::current()[0]->started());
    frames(1);  // a starts; it is ready only on a later frame
    EXPECT_TRUE(order.empty());
    // The limit of ten frames turns a stalled batch into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 10 && !done; ++i) frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"res://a.png", "res://s.wav", "res://b.jpg", "res://c.bmp"}));
    EXPECT_TRUE(ld::current()[0]->texture->ready());
    EXPECT_EQ(sound->calls(), std::vector<std::string>{"sound.load res://s.wav"});
    frames(3);
    EXPECT_EQ(done, 1);
}

// Extensions are matched by case, so "x.PNG" fails with "PNG", and a name without a dot reports an
// empty one. The valid b.jpg ahead of the bad name must not disturb the batch either: the held
// resources stay the very same objects.
TEST_F(Loading, UnknownExtensionFailsAndKeepsTheBatch) {
    ld::startLoad({"a.png"});
    auto held = ld::current();
    for (const char* bad : {"x.PNG", "x.gif", "noext"}) {
        try {
            ld::startLoad({"b.jpg", bad});
            ADD_FAILURE() << bad;
        } catch (const velmora::ScriptError& e) {
            std::string ext = std::string(bad) == "noext" ? "" : std::string(bad).substr(2);
            EXPECT_EQ(std::string(e.what()), "Unknown extension: " + ext);
        }
        EXPECT_EQ(ld::current(), held);
    }
}

TEST_F(Loading, AnEmptyListDropsTheBatchAndCallsBackNextFrame) {
    ld::startLoad({"a.png"}, finish());
    for (int i = 0; i < 10 && !done; ++i) frames(1);
    // Weak pointers let the test see the release without keeping the old resource or its texture
    // alive itself.
    std::weak_ptr<ld::Resource> old = ld::current()[0];
    std::weak_ptr<engine::Texture> oldTexture = old.lock()->texture;
    done = 0;
    ld::startLoad({}, finish());
    EXPECT_TRUE(oldTexture.expired());
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(ld::current().empty());
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(done, 1);
}

// A missing file still reaches the per-resource callback, so all three are counted and the finish
// callback runs; the failure shows only in the texture's state.
TEST_F(Loading, MissingFilesDoNotStallTheBatch) {
    ld::startLoad({"gone.png", "gone.ogg", "a.png"}, finish(), record());
    for (int i = 0; i < 10 && !done; ++i) frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(ld::current()[0]->texture->state(), engine::Texture::State::Failed);
}

// Adding needs a batch to add to, so the first call throws. Later only s.wav is recorded, because
// the recorder belongs to addLoad and a.png came with startLoad.
TEST_F(Loading, AddLoadRunsOnlyTheNewOnesAndOverlappingBatchesKeepTheirCallbacks) {
    EXPECT_THROW(ld::addLoad({"a.png"}), velmora::ScriptError);
    int first = 0;
    ld::startLoad({"a.png"}, [&] { ++first; });
    ld::addLoad({"s.wav"}, finish(), record());
    EXPECT_EQ(ld::current().size(), 2u);
    EXPECT_EQ(ld::current()[1]->uri, "res://s.wav");
    for (int i = 0; i < 10 && !(done && first); ++i) frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(order, std::vector<std::string>{"res://s.wav"});
}

TEST_F(Loading, GoesOnAcrossModuleSwitches) {
    velmora::director::load(engine::Value::function([](std::span<const engine::Value>) { return engine::Value(); }));
    ld::startLoad({"a.png"}, finish());
    // The second switch comes before any frame has run, while the batch is still waiting to start.
    velmora::director::load(engine::Value::function([](std::span<const engine::Value>) { return engine::Value(); }));
    for (int i = 0; i < 10 && !done; ++i) frames(1);
    EXPECT_EQ(done, 1);
}

}  // namespace
