/*
 * Checks the music and sound manager by the exact list of calls it makes on a null audio device.
 * The fixture supplies that device, a few files and an options table that stands for the saved
 * settings, with a counter for saves. The manager's state lives outside the fixture and its
 * switches are loaded on first use, so a test that needs other starting settings changes them
 * before its first manager call. Each calls() hands out only what is new, so an expectation covers
 * the steps since the previous one.
 */
#include "kilnplugins/audioManager.hpp"

#include <gtest/gtest.h>

#include "engine/Audio.hpp"
#include "engine/Files.hpp"
#include "engine/Input.hpp"
#include "kilnplugins/globals.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace am = velmora::audioManager;
using Calls = std::vector<std::string>;

class AudioManager : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        // The content is a dummy; the files only have to exist, because the manager logs a missing
        // file and does not play it.
        for (auto f : {"res://a.ogg", "res://b.ogg", "res://tap.wav"}) ASSERT_TRUE(engine::files::write(f, "x"));
        engine::audio::useBackend(device);
        // The first function hands out the options table, which the manager also writes to, as the
        // tests read its entries back from options. The second counts a save and reports success.
        am::setOptionsStore({[this] { return options; }, [this] { return ++saves, true; }});
    }
    void TearDown() override {
        // The store's functions capture this fixture, so they must be replaced before it is
        // destroyed.
        am::setOptionsStore({});
        engine::audio::useBackend(nullptr);
        EngineFixture::TearDown();
    }
    // The device calls since the last look.
    Calls calls() {
        Calls all = device->calls();
        // With 2 calls already seen and 5 logged, this returns the last 3.
        Calls fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    }
    std::shared_ptr<engine::audio::NullBackend> device = std::make_shared<engine::audio::NullBackend>();
    std::size_t seen = 0;
    engine::Value options = engine::Value::table();
    int saves = 0;
};

// The first question loads the settings and fills in both missing switches, with a single save for
// the two; the second question saves nothing more.
TEST_F(AudioManager, FirstLoadStoresBothSwitchesOnAndSaves) {
    EXPECT_TRUE(am::isMusicOn());
    EXPECT_TRUE(am::isSoundOn());
    EXPECT_EQ(options["musicSet"].asInt(), 1);
    EXPECT_EQ(options["soundSet"].asInt(), 1);
    EXPECT_EQ(saves, 1);
}

TEST_F(AudioManager, SameMusicTwiceDoesNotRestartAndOtherMusicReplacesIt) {
    am::setMusic("res://a.ogg");
    EXPECT_EQ(calls(), (Calls{"music.load res://a.ogg", "music.play res://a.ogg loop 1"}));
    am::setMusic("res://a.ogg");
    EXPECT_TRUE(calls().empty());
    am::setMusic("res://b.ogg");
    EXPECT_EQ(calls(), (Calls{"music.stop", "music.load res://b.ogg", "music.play res://b.ogg loop 1"}));
    am::setMusic("");
    EXPECT_EQ(calls(), Calls{"music.stop"});
}

// Repeating setOnceMusic stops and loads again, even for the same file. A following setMusic with
// that file changes nothing, so the track goes on playing once instead of looping.
TEST_F(AudioManager, OnceMusicRestartsEvenWhenEqualAndCountsAsCurrent) {
    am::setOnceMusic("res://a.ogg");
    am::setOnceMusic("res://a.ogg");
    EXPECT_EQ(calls(), (Calls{"music.load res://a.ogg", "music.play res://a.ogg once 1", "music.stop",
                              "music.load res://a.ogg", "music.play res://a.ogg once 1"}));
    am::setMusic("res://a.ogg");
    EXPECT_TRUE(calls().empty());
}

TEST_F(AudioManager, MusicOffPausesAndOnResumesTheSamePlayer) {
    am::setMusic("res://a.ogg");
    // Drops the load and play calls, so that the check below sees only the switching.
    calls();
    am::setMusicOn(false);
    am::setMusicOn(false);
    am::setMusicOn(true);
    am::setMusicOn(true);
    // Repeated switching to the same state reaches the device once, and no load appears, so the
    // paused player is kept.
    EXPECT_EQ(calls(), (Calls{"music.pause", "music.resume"}));
}

TEST_F(AudioManager, MusicSetWhileOffIsRememberedAndStartsLoopingWhenSwitchedOn) {
    // Must be set before the first manager call, which reads the switches; the missing soundSet is
    // then still filled in with 1.
    options.set("musicSet", 0);
    EXPECT_FALSE(am::isMusicOn());
    EXPECT_EQ(options["soundSet"].asInt(), 1);
    am::setMusic("res://a.ogg");
    am::setMusic("res://b.ogg");
    EXPECT_TRUE(calls().empty());
    am::setMusicOn(true);
    EXPECT_EQ(calls(), (Calls{"music.load res://b.ogg", "music.play res://b.ogg loop 1"}));
}

TEST_F(AudioManager, BackgroundSilencesSoundsAndPausesMusic) {
    am::setMusic("res://a.ogg");
    am::playSound("res://tap.wav");
    EXPECT_EQ(calls().back(), "sound.play res://tap.wav 1");
    engine::input::appPaused().fire();
    EXPECT_EQ(calls(), Calls{"music.pause"});
    am::playSound("res://tap.wav");
    // In the background the switch changes only the setting: isMusicOn() answers true while the
    // music is still paused, and the device hears nothing until the app is back.
    am::setMusicOn(false);
    am::setMusicOn(true);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(am::isMusicOn());
    engine::input::appResumed().fire();
    EXPECT_EQ(calls(), Calls{"music.resume"});
}

TEST_F(AudioManager, ComingBackWithoutAPlayerStartsTheRememberedMusic) {
    ASSERT_TRUE(am::isMusicOn());  // loaded, so it hears the app go
    engine::input::appPaused().fire();
    am::setMusic("res://a.ogg");  // remembered only
    EXPECT_TRUE(calls().empty());
    engine::input::appResumed().fire();
    // There is no player to resume, so a load and a play are expected instead of a resume.
    EXPECT_EQ(calls(), (Calls{"music.load res://a.ogg", "music.play res://a.ogg loop 1"}));
}

TEST_F(AudioManager, SoundSwitchAndMuteAndMissingFiles) {
    am::setSoundOn(false);
    am::playSound("res://tap.wav");
    EXPECT_TRUE(calls().empty());
    am::setSoundOn(true);
    am::playSound("res://missing.wav");
    // A missing file is still remembered as the current music, which is why the switch can start
    // it further down.
    am::setMusic("res://missing.ogg");
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(logContains("missing.wav"));
    EXPECT_TRUE(logContains("missing.ogg"));
    // The switch still brings the music when the file appears later on.
    ASSERT_TRUE(engine::files::write("res://missing.ogg", "x"));
    am::setMusicOn(false);
    am::setMusicOn(true);
    EXPECT_EQ(calls(), (Calls{"music.load res://missing.ogg", "music.play res://missing.ogg loop 1"}));
}

TEST_F(AudioManager, MuteStartsBothOff) {
    // Set before the first question to the manager. Muting turns off the answers but leaves the
    // stored musicSet at 1, so the saved setting is not lost.
    velmora::globals()._MUTE = true;
    EXPECT_FALSE(am::isMusicOn());
    EXPECT_FALSE(am::isSoundOn());
    EXPECT_EQ(options["musicSet"].asInt(), 1);
}

}  // namespace
