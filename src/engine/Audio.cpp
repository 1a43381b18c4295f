#include "engine/Audio.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <optional>

#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"

namespace engine::audio {

namespace {
bool& deviceFlag() {
    static bool open = false;
    return open;
}
MusicPlayer*& audible() {  // the player whose music SDL_mixer holds
    static MusicPlayer* p = nullptr;
    return p;
}
std::optional<std::string> readSound(const std::string& uri) {
    std::string path = resolveResourcePath(uri);
    auto bytes = files::read(path);
    if (!bytes) log::print("Cannot open uri " + path);
    return bytes;
}
int mixVolume(double v) { return int(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME + 0.5); }
}  // namespace

bool open() {
    if (deviceFlag()) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::print(std::string("audio: no sound device: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::print(std::string("audio: cannot open the device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    deviceFlag() = true;
    return true;
}

void close() {
    if (!deviceFlag()) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceFlag() = false;
}

bool deviceOpen() { return deviceFlag(); }

// ---- music ----

struct MusicPlayer::Impl {
    std::string bytes;  // SDL_mixer streams from here
    Mix_Music* music = nullptr;
    ~Impl() {
        if (music) Mix_FreeMusic(music);
    }
};

MusicPlayer::MusicPlayer(std::string uri, std::unique_ptr<Impl> impl) : uri_(std::move(uri)), impl_(std::move(impl)) {}

MusicPlayer::Ptr MusicPlayer::create(const std::string& uri) {
    auto impl = std::make_unique<Impl>();
    auto bytes = readSound(uri);
    bool ok = bool(bytes);
    if (bytes) impl->bytes = std::move(*bytes);
    if (ok && deviceOpen()) {
        impl->music = Mix_LoadMUS_RW(SDL_RWFromConstMem(impl->bytes.data(), int(impl->bytes.size())), 1);
        if (!impl->music) {
            log::print("audio: cannot decode " + uri + ": " + Mix_GetError());
            ok = false;
        }
    }
    auto p = Ptr(new MusicPlayer(uri, std::move(impl)));
    p->loaded_ = ok;
    return p;
}

MusicPlayer::~MusicPlayer() {
    if (audible() == this) {
        if (deviceOpen()) Mix_HaltMusic();
        audible() = nullptr;
    }
}

bool MusicPlayer::playing() const {
    if (!started_) return false;
    // Music played once ends by itself; the device tells when.
    if (deviceOpen() && impl_->music && audible() == this && !loop_ && !paused_) return Mix_PlayingMusic() != 0;
    return audible() == this || !deviceOpen() || !impl_->music;
}

void MusicPlayer::play(bool loop) {
    if (!loaded_) return;
    if (audible() && audible() != this) audible()->stop();
    loop_ = loop;
    started_ = true;
    paused_ = false;
    audible() = this;
    if (deviceOpen() && impl_->music) {
        Mix_VolumeMusic(mixVolume(volume_));
        Mix_PlayMusic(impl_->music, loop ? -1 : 1);
    }
}

void MusicPlayer::stop() {
    if (!started_) return;
    started_ = paused_ = false;
    if (audible() == this) {
        if (deviceOpen()) Mix_HaltMusic();
        audible() = nullptr;
    }
}

void MusicPlayer::pause() {
    if (!started_ || paused_) return;
    paused_ = true;
    if (audible() == this && deviceOpen()) Mix_PauseMusic();
}

void MusicPlayer::resume() {
    if (!started_ || !paused_) return;
    paused_ = false;
    if (audible() == this && deviceOpen()) Mix_ResumeMusic();
}

void MusicPlayer::setVolume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
    if (audible() == this && deviceOpen()) Mix_VolumeMusic(mixVolume(volume_));
}

// ---- sounds ----

struct SoundPool::Sound {
    Mix_Chunk* chunk = nullptr;
    ~Sound() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

SoundPool::SoundPool() = default;
SoundPool::~SoundPool() {
    if (deviceOpen()) stopAll();
}

bool SoundPool::prepare(const std::string& uri) {
    if (prepared(uri)) return true;
    auto bytes = readSound(uri);
    if (!bytes) return false;
    auto s = std::make_unique<Sound>();
    if (deviceOpen()) {
        // Decoded in full, so the bytes need not be kept.
        s->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
        if (!s->chunk) {
            log::print("audio: cannot decode " + uri + ": " + Mix_GetError());
            return false;
        }
        Mix_VolumeChunk(s->chunk, mixVolume(volume_));
    }
    sounds_[uri] = std::move(s);
    return true;
}

bool SoundPool::prepared(const std::string& uri) const { return sounds_.count(uri) != 0; }

bool SoundPool::play(const std::string& uri) {
    if (!prepare(uri)) return false;
    ++plays_;
    auto& s = *sounds_[uri];
    if (s.chunk && Mix_PlayChannel(-1, s.chunk, 0) < 0) return false;  // every channel busy: dropped
    return true;
}

void SoundPool::setVolume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
    for (auto& [uri, s] : sounds_)
        if (s->chunk) Mix_VolumeChunk(s->chunk, mixVolume(volume_));
}

void SoundPool::stopAll() {
    if (!deviceOpen()) return;
    for (auto& [uri, s] : sounds_)
        if (s->chunk)
            for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
                if (Mix_GetChunk(c) == s->chunk) Mix_HaltChannel(c);
}

}  // namespace engine::audio
