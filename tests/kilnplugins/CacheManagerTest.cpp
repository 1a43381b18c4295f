/*
 * Checks that lists of layouts, animations and scripts are cached one entry per frame, followed by
 * a callback in a frame of its own. The fixture installs a recording layout loader and animation
 * builder: built lists the calls made to them, and loaded lists the values passed to the per-entry
 * callback. framesUntil() steps the engine and so measures how long a list takes.
 */
#include "kilnplugins/cacheManager.hpp"

#include <gtest/gtest.h>

#include "engine/Modules.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace cm = velmora::cacheManager;

class CacheManager : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        cm::setLayoutLoader([this](const std::string& p) {
            built.push_back("layout " + p);
            if (p == "bad.ccbi") throw std::runtime_error("not a layout document");
            return engine::Value("record of " + p);
        });
        cm::setAnimationBuilder([this](const std::string& p, double rate, std::optional<int> flags) {
            built.push_back("ani " + p + " " + std::to_string(int(rate)) + (flags ? " " + std::to_string(*flags) : ""));
            return engine::Value(p + "@" + std::to_string(int(rate)));
        });
    }
    void TearDown() override {
        // The loader and builder hold this, so they must be taken out before the fixture is
        // destroyed.
        cm::setLayoutLoader({});
        cm::setAnimationBuilder({});
        EngineFixture::TearDown();
    }
    // Frames until the callback, counting them.
    int framesUntil(const bool& done) {
        int n = 0;
        // The limit of 20 turns a callback that never comes into a wrong count instead of an
        // endless loop.
        while (!done && n < 20) {
            frames(1);
            ++n;
        }
        return n;
    }
    std::vector<std::string> built;
    std::vector<std::string> loaded;
    cm::OnLoad record() {
        return [this](const engine::Value& v) { loaded.push_back(v.asString()); };
    }
};

TEST_F(CacheManager, OneLayoutPerFrameSkippingCachedOnesAndCallingBackAfter) {
    bool done = false;
    cm::cacheCCB({"a.ccbi"}, [&] { done = true; });
    // One frame for the entry and one for the callback: a list of n entries takes n + 1 frames.
    EXPECT_EQ(framesUntil(done), 2);
    done = false;
    built.clear();
    cm::cacheCCB(
        {"a.ccbi", "b.ccbi", "a.ccbi"}, [&] { done = true; }, record());
    // a.ccbi is already cached, but skipping it still uses up this frame.
    frames(1);
    EXPECT_TRUE(built.empty());
    frames(1);
    EXPECT_EQ(built, std::vector<std::string>{"layout b.ccbi"});
    EXPECT_EQ(framesUntil(done), 2);  // the fourth frame
    EXPECT_EQ(loaded, std::vector<std::string>{"record of b.ccbi"});
    EXPECT_EQ(cm::loadedCCB().size(), 2u);
    EXPECT_EQ(cm::loadedCCB().at("a.ccbi").asString(), "record of a.ccbi");
    cm::clearCCBCache();
    EXPECT_TRUE(cm::loadedCCB().empty());
}

TEST_F(CacheManager, ABrokenDocumentIsReportedAndTheListGoesOn) {
    bool done = false;
    cm::cacheCCB(
        {"bad.ccbi", "c.ccbi"}, [&] { done = true; }, record());
    // The failed entry takes its frame like any other, 2 entries + 1 = 3, but yields no value for
    // the per-entry callback.
    EXPECT_EQ(framesUntil(done), 3);
    EXPECT_TRUE(logContains("Cannot cache bad.ccbi: not a layout document"));
    EXPECT_EQ(loaded, std::vector<std::string>{"record of c.ccbi"});
    EXPECT_EQ(cm::loadedCCB().count("bad.ccbi"), 0u);
}

TEST_F(CacheManager, AnimationsByRateReplaceAndAtTwentyFourSkipCachedOnes) {
    bool done = false;
    cm::cacheAni({{"run.plist", 12}}, [&] { done = true; });
    framesUntil(done);
    // cacheAni builds run.plist again although it is cached at rate 12; only cacheAni2 below skips
    // it.
    cm::cacheAni({{"run.plist", 30}}, nullptr, record());
    frames(2);
    EXPECT_EQ(loaded, std::vector<std::string>{"run.plist@30"});
    done = false;
    cm::cacheAni2(
        {"run.plist", "kick.plist"}, [&] { done = true; }, record());
    EXPECT_EQ(framesUntil(done), 3);
    EXPECT_EQ(built, (std::vector<std::string>{"ani run.plist 12", "ani run.plist 30", "ani kick.plist 24 0"}));
    EXPECT_EQ(cm::loadedAni().at("run.plist").asString(), "run.plist@30");
    cm::clearAniCache();
    EXPECT_TRUE(cm::loadedAni().empty());
}

TEST_F(CacheManager, ScriptsAreLookedUpOnceWithoutRunning) {
    int runs = 0;
    engine::modules::add("cache.test.mod", [&](std::span<const engine::Value>) { return ++runs, engine::Value(); });
    bool done = false;
    cm::cacheScripts(
        {"cache.test.mod", "cache.test.mod", "no.such.mod"}, [&] { done = true; }, record());
    // Three names and the callback make 4 frames; the repeated and the unknown name use theirs
    // without adding to loaded.
    EXPECT_EQ(framesUntil(done), 4);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(loaded, std::vector<std::string>{"cache.test.mod"});
    EXPECT_TRUE(logContains("~~~~~~~~~~~loadedScripts\tcache.test.mod"));
    EXPECT_TRUE(logContains("Cannot cache no.such.mod"));
}

}  // namespace
