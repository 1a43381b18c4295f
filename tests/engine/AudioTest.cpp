/*
 * Exercises music and sound playback on two backends: the SDL mixer, by default with a dummy audio
 * driver, and a null backend that notes calls as text so that order and volumes can be compared
 * exactly. The sounds are WAV files generated into the data folder before each test. All music
 * players share one stream, which belongs to the last one that played. Sounds live in a pool that
 * loads them on demand and plays them on separate channels.
 */
#include "engine/Audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace audio = engine::audio;

// A mono 16-bit PCM WAV file holding a quiet sine tone.
std::string pcmWav(double seconds, int rate = 8000) {
    // Appends the lowest bytes of v, least significant first, as WAV requires: 8000 is 0x1F40 and
    // is written as 40 1F 00 00 in four bytes.
    auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // Each mono sample takes two bytes: 3 seconds at 8000 Hz make 24000 samples and 48000 bytes of
    // data.
    std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate), data = samples * 2;
    std::string w = "RIFF";
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself: a header of 44
    // bytes less 8 is 36, plus the data.
    le(w, 36 + data, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);  // PCM
    le(w, 1, 2);  // mono
    le(w, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, followed by 2 bytes per frame and 16 bits per sample. The three must agree
    // with one 16-bit channel, so 8000 Hz gives 16000.
    le(w, static_cast<std::uint32_t>(rate * 2), 4);
    le(w, 2, 2);
    le(w, 16, 2);
    w += "data";
    le(w, data, 4);
    // Samples go through a signed 16-bit type first, which keeps the bit pattern of negative
    // values. Converting a negative double straight to an unsigned type is undefined.
    for (std::uint32_t i = 0; i < samples; ++i)
        le(w, static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * std::sin(i * 0.2))), 2);
    return w;
}

class AudioTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        // This has to come before audio is opened, because SDL looks up the driver name at that
        // point.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // silence unless the runner chose a device
        EngineFixture::SetUp();
        // Three seconds outlast the checks, so a sound played once does not end by itself in the
        // middle of a test.
        ASSERT_TRUE(engine::files::write("data://tone.wav", pcmWav(3)));
        ASSERT_TRUE(engine::files::write("data://click.wav", pcmWav(3)));
        // The file can be read but has no header a decoder would know, which separates decoding
        // errors from reading errors.
        ASSERT_TRUE(engine::files::write("data://noise.wav", std::string(2000, '\x7f')));
    }
    std::shared_ptr<audio::NullBackend> useNull() {
        // The caller keeps a share of the backend, so it can read the noted calls after handing it
        // to the audio module.
        auto null = std::make_shared<audio::NullBackend>();
        audio::useBackend(null);
        return null;
    }
};

TEST_F(AudioTest, MusicPlaysPausesResumesAndStopsOnTheMixer) {
    ASSERT_EQ(audio::backend()->name(), "sdl_mixer");
    audio::MusicPlayer music("data://tone.wav");
    EXPECT_FALSE(music.playing());
    music.play(true);
    EXPECT_TRUE(music.playing());
    EXPECT_FALSE(music.paused());
    music.pause();
    EXPECT_TRUE(music.paused());
    music.resume();
    EXPECT_FALSE(music.paused());
    EXPECT_TRUE(music.playing());
    music.stop();
    EXPECT_FALSE(music.playing());
    music.play(false);
    EXPECT_TRUE(music.playing());
}

TEST_F(AudioTest, ANewPlayerTakesTheMusicStreamAndADroppedOneStopsIt) {
    auto a = std::make_unique<audio::MusicPlayer>("data://tone.wav");
    audio::MusicPlayer b("data://click.wav");
    a->play(true);
    b.play(true);
    EXPECT_FALSE(a->playing());
    EXPECT_TRUE(b.playing());
    a->stop();  // a player that lost the stream cannot stop the new one
    a->pause();
    EXPECT_TRUE(b.playing());
    EXPECT_FALSE(b.paused());
    // The first player takes the stream back, so dropping it must now stop the music. The other
    // player lost its turn and does not start again.
    a->play(true);
    a.reset();
    EXPECT_FALSE(b.playing());
    EXPECT_FALSE(audio::backend()->musicActive());
}

TEST_F(AudioTest, SoundsPlayOnChannelsAndCanBeUnloaded) {
    audio::SoundPool pool;
    pool.load("data://click.wav");
    EXPECT_TRUE(pool.loaded("data://click.wav"));
    int ch = pool.play("data://click.wav");
    ASSERT_GE(ch, 0);
    EXPECT_TRUE(audio::backend()->channelPlaying(ch));
    int ch2 = pool.play("data://tone.wav", 0.5);  // loads on first play
    EXPECT_GE(ch2, 0);
    // The first sound is still playing, so the second needs a channel of its own.
    EXPECT_NE(ch2, ch);
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_TRUE(pool.unload("data://click.wav"));
    EXPECT_FALSE(pool.unload("data://click.wav"));
    EXPECT_EQ(pool.size(), 1u);
}

TEST_F(AudioTest, MissingOrUndecodableFilesAreClearErrors) {
    struct Case {
        const char* uri;
        const char* message;
    };
    for (const Case& c : {Case{"data://none.wav", "cannot read music data://none.wav"},
                          Case{"data://noise.wav", "cannot decode music data://noise.wav"},
                          Case{"data://../x.wav", "cannot read music data://../x.wav"}}) {
        try {
            audio::MusicPlayer m(c.uri);
            ADD_FAILURE() << c.uri;
        } catch (const audio::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    audio::SoundPool pool;
    EXPECT_THROW(pool.play("data://none.wav"), audio::Error);
    EXPECT_THROW(pool.load("data://noise.wav"), audio::Error);
    // A load that fails must leave no entry behind, or the pool would count a sound it cannot
    // play.
    EXPECT_EQ(pool.size(), 0u);
}

TEST_F(AudioTest, VolumesAreClampedAndMultiplied) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with not-a-number are false, so a plain range check could let it through. It has
    // to come out as 0, while infinity becomes 1.
    for (auto [in, out] : std::vector<std::pair<double, double>>{
             {-1, 0}, {0, 0}, {0.25, 0.25}, {1, 1}, {1.5, 1}, {nan, 0}, {std::numeric_limits<double>::infinity(), 1}})
        EXPECT_EQ(audio::clampVolume(in), out) << in;

    auto null = useNull();
    audio::SoundPool pool;
    pool.setVolume(0.5);
    pool.play("data://click.wav", 0.5);
    // The volume is clamped before the pool's factor is applied: 3 becomes 1, and 1 * 0.5 is 0.5.
    // Multiplying first would give 1.5 and end at 1.
    pool.play("data://click.wav", 3);
    pool.setVolume(-2);
    EXPECT_EQ(pool.volume(), 0);
    audio::MusicPlayer music("data://tone.wav");
    music.setVolume(7);
    EXPECT_EQ(music.volume(), 1);
    // The volume set before playing travels with the play call, already clamped from 7 to 1. Only
    // the later change to 0.3 is noted as a call of its own.
    music.play(false);
    music.setVolume(0.3);
    EXPECT_EQ(null->calls(),
              (std::vector<std::string>{"sound.load data://click.wav", "sound.play data://click.wav 0.25",
                                        "sound.play data://click.wav 0.5", "music.load data://tone.wav",
                                        "music.play data://tone.wav once 1", "music.volume 0.3"}));
}

TEST_F(AudioTest, TheNullBackendRecordsWhatWouldHavePlayed) {
    auto null = useNull();
    {
        // The player lives only inside this block, and its end is what adds the final music.stop.
        audio::MusicPlayer music("data://tone.wav");
        music.play(true);
        music.pause();
        music.pause();  // already paused: nothing more
        EXPECT_TRUE(music.paused());
        music.resume();
    }
    EXPECT_EQ(null->calls(),
              (std::vector<std::string>{"music.load data://tone.wav", "music.play data://tone.wav loop 1",
                                        "music.pause", "music.resume", "music.stop"}));
    EXPECT_FALSE(null->musicActive());
    engine::resetAll();
    EXPECT_EQ(audio::backend()->name(), "sdl_mixer");  // a reset goes back to the device
}

TEST_F(AudioTest, FilesAreReadThroughTheResourcePathHook) {
    auto null = useNull();
    engine::setResourcePathHook([](std::string_view uri) {
        return uri == "res://sound/click.wav" ? std::string("data://click.wav") : std::string(uri);
    });
    audio::SoundPool pool;
    EXPECT_NO_THROW(pool.load("res://sound/click.wav"));
    engine::setResourcePathHook({});
    // The sound is kept under the name that was asked for, not the one the hook returned, so it is
    // still found once the hook is gone.
    EXPECT_TRUE(pool.loaded("res://sound/click.wav"));
}

}  // namespace
