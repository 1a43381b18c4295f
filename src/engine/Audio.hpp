#pragma once
// Music and sound effects on SDL_mixer. Without a sound device (or with the
// dummy driver in CI) everything keeps its state and plays silence.

#include <memory>
#include <string>
#include <unordered_map>

namespace engine::audio {

// Opens the sound device; false (logged) when there is none: playback is then silent.
bool open();
void close();
bool deviceOpen();

// One piece of music by URI. Only one player is audible at a time: starting
// one stops the music of any other.
class MusicPlayer {
public:
    using Ptr = std::shared_ptr<MusicPlayer>;
    static Ptr create(const std::string& uri);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    const std::string& uri() const { return uri_; }
    bool loaded() const { return loaded_; }
    void play(bool loop);
    void stop();
    void pause();
    void resume();
    bool playing() const;  // started and not stopped (paused counts)
    bool paused() const { return playing() && paused_; }
    bool looping() const { return loop_; }
    void setVolume(double v);  // 0..1
    double volume() const { return volume_; }

    struct Impl;

private:
    MusicPlayer(std::string uri, std::unique_ptr<Impl> impl);
    std::string uri_;
    std::unique_ptr<Impl> impl_;
    bool loaded_ = false, started_ = false, paused_ = false, loop_ = false;
    double volume_ = 1;
};

// Prepared sound effects by URI.
class SoundPool {
public:
    SoundPool();
    ~SoundPool();
    SoundPool(const SoundPool&) = delete;
    SoundPool& operator=(const SoundPool&) = delete;

    // Loads the sound once; false when it cannot be read.
    bool prepare(const std::string& uri);
    bool prepared(const std::string& uri) const;
    // Plays a prepared sound (preparing it first); false when it cannot.
    bool play(const std::string& uri);
    int playCount() const { return plays_; }
    void setVolume(double v);  // 0..1, for every sound of the pool
    double volume() const { return volume_; }
    void stopAll();

    struct Sound;

private:
    std::unordered_map<std::string, std::unique_ptr<Sound>> sounds_;
    double volume_ = 1;
    int plays_ = 0;
};

}  // namespace engine::audio
