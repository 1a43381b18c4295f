#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/Audio.hpp"
#include "engine/Files.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace audio = engine::audio;

// A short 16-bit mono PCM WAV of a square wave.
std::string wav(double seconds) {
    const int rate = 8000, n = int(rate * seconds);
    std::string out;
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    out += "RIFF";
    u32(36 + n * 2);
    out += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out += "data";
    u32(n * 2);
    for (int i = 0; i < n; ++i) u16(std::uint16_t((i / 20) % 2 ? 3000 : -3000));
    return out;
}

class AudioTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(engine::files::write("data://tune.wav", wav(0.5)));
        ASSERT_TRUE(engine::files::write("data://click.wav", wav(0.05)));
    }
    void TearDown() override {
        audio::close();
        EngineFixture::TearDown();
    }
    void openDummy() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio::open());
    }
};

TEST_F(AudioTest, MusicPlaysPausesAndResumesAndOnlyOnePlayerIsAudible) {
    openDummy();
    auto a = audio::MusicPlayer::create("data://tune.wav");
    auto b = audio::MusicPlayer::create("data://tune.wav");
    ASSERT_TRUE(a->loaded());
    a->play(true);
    EXPECT_TRUE(a->playing());
    EXPECT_TRUE(a->looping());
    a->pause();
    EXPECT_TRUE(a->paused());
    a->resume();
    EXPECT_FALSE(a->paused());
    EXPECT_TRUE(a->playing());
    b->play(false);
    EXPECT_FALSE(a->playing());  // the other player's music stopped
    EXPECT_TRUE(b->playing());
    b->setVolume(3);
    EXPECT_DOUBLE_EQ(b->volume(), 1);
    b->stop();
    EXPECT_FALSE(b->playing());
}

TEST_F(AudioTest, MissingMusicIsReportedAndNeverPlays) {
    openDummy();
    auto p = audio::MusicPlayer::create("data://none.ogg");
    EXPECT_FALSE(p->loaded());
    p->play(true);
    EXPECT_FALSE(p->playing());
    EXPECT_TRUE(logContains("Cannot open uri data://none.ogg"));
    ASSERT_TRUE(engine::files::write("data://noise.ogg", "not sound"));
    EXPECT_FALSE(audio::MusicPlayer::create("data://noise.ogg")->loaded());
}

TEST_F(AudioTest, SoundPoolPreparesOncePlaysAndTakesAVolume) {
    openDummy();
    audio::SoundPool pool;
    EXPECT_FALSE(pool.prepared("data://click.wav"));
    EXPECT_TRUE(pool.play("data://click.wav"));
    EXPECT_TRUE(pool.prepared("data://click.wav"));
    EXPECT_TRUE(pool.play("data://click.wav"));
    EXPECT_EQ(pool.playCount(), 2);
    pool.setVolume(0.25);
    EXPECT_DOUBLE_EQ(pool.volume(), 0.25);
    EXPECT_FALSE(pool.play("data://none.wav"));
    EXPECT_EQ(pool.playCount(), 2);
    pool.stopAll();
}

TEST_F(AudioTest, WithoutADevicePlayersKeepTheirStateSilently) {
    ASSERT_FALSE(audio::deviceOpen());
    auto p = audio::MusicPlayer::create("data://tune.wav");
    ASSERT_TRUE(p->loaded());
    p->play(true);
    EXPECT_TRUE(p->playing());
    p->pause();
    EXPECT_TRUE(p->paused());
    audio::SoundPool pool;
    EXPECT_TRUE(pool.play("data://click.wav"));
}

}  // namespace
