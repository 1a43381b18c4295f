#pragma once
// Music and sound effects by URI. The sound device is a backend: SDL_mixer
// (with SDL_AUDIODRIVER=dummy it mixes into silence, so CI needs no sound
// card) or, when no device opens at all, a null backend that only records
// what it was asked to do. Volumes run from 0 to 1 and are clamped.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::audio {

// A file that cannot be read or decoded.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Decoded (or, for music, streamable) data a backend made from a file.
struct Clip {
    virtual ~Clip() = default;
};
using ClipPtr = std::shared_ptr<Clip>;

// The sound device. One music stream at a time; sounds mix on channels.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;

    virtual ClipPtr loadMusic(const std::string& uri, std::string bytes) = 0;
    virtual void playMusic(const ClipPtr& music, bool loop, double volume) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(double volume) = 0;
    virtual bool musicActive() const = 0;  // playing or paused, not yet finished

    virtual ClipPtr loadSound(const std::string& uri, std::string bytes) = 0;
    // Starts the sound on a free channel; the channel, or -1 when none is free.
    virtual int playSound(const ClipPtr& sound, double volume) = 0;
    virtual bool channelPlaying(int channel) const = 0;
    virtual void stopSounds() = 0;

    // The music player that holds the music stream, or none.
    const void* musicOwner = nullptr;
};
using BackendPtr = std::shared_ptr<Backend>;

// Plays nothing and records the calls, one line each ("music.play <uri> loop 0.5");
// only the latest few thousand are kept, as it may serve a whole run.
class NullBackend : public Backend {
public:
    std::string name() const override { return "null"; }
    ClipPtr loadMusic(const std::string& uri, std::string bytes) override;
    void playMusic(const ClipPtr& music, bool loop, double volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(double volume) override;
    bool musicActive() const override { return musicActive_; }
    ClipPtr loadSound(const std::string& uri, std::string bytes) override;
    int playSound(const ClipPtr& sound, double volume) override;
    bool channelPlaying(int) const override { return false; }
    void stopSounds() override;

    const std::vector<std::string>& calls() const { return calls_; }

private:
    static constexpr std::size_t kMaxCalls = 4096;
    void record(std::string call);
    std::vector<std::string> calls_;
    bool musicActive_ = false;
};

// The device in use: opened on first use (SDL_mixer, else the null backend).
BackendPtr backend();
// Replaces the device (tests); an empty pointer goes back to the opened one.
void useBackend(BackendPtr backend);

double clampVolume(double v);

// One piece of music made from a URI. Only one player holds the music stream:
// playing one stops whoever played before, and that one then reads as stopped.
class MusicPlayer {
public:
    // Reads the file through the resource path hook; throws Error when it cannot be read or decoded.
    explicit MusicPlayer(std::string uri);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    const std::string& uri() const { return uri_; }
    void play(bool loop);
    void stop();
    void pause();
    void resume();
    void setVolume(double v);
    double volume() const { return volume_; }
    // Holds the stream and has not finished (a paused player counts as playing).
    bool playing() const;
    bool paused() const { return playing() && paused_; }

private:
    bool current() const;

    std::string uri_;
    BackendPtr backend_;
    ClipPtr clip_;
    double volume_ = 1;
    bool paused_ = false;
};

// Sound effects by URI, loaded once and played at the pool's volume times the play's.
class SoundPool {
public:
    SoundPool();
    ~SoundPool();
    SoundPool(const SoundPool&) = delete;
    SoundPool& operator=(const SoundPool&) = delete;

    // Reads and decodes the sound once; throws Error when it cannot.
    void load(const std::string& uri);
    // Loads the sound if needed and plays it; the channel, or -1 when every channel is busy.
    int play(const std::string& uri, double volume = 1);
    bool unload(const std::string& uri);
    bool loaded(const std::string& uri) const { return sounds_.count(uri) != 0; }
    std::size_t size() const { return sounds_.size(); }
    void setVolume(double v) { volume_ = clampVolume(v); }
    double volume() const { return volume_; }

private:
    BackendPtr backend_;
    std::unordered_map<std::string, ClipPtr> sounds_;
    double volume_ = 1;
};

}  // namespace engine::audio
