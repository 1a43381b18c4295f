/*
 * Loads and plays music and sounds through a shared backend: SDL_mixer when a device opens,
 * otherwise one that records the calls. MusicPlayer and SoundPool take the backend when they are
 * built and keep it, so useBackend affects those built later. To load, readClip fetches the file's
 * bytes and the backend turns them into a clip. The backend's musicOwner names the player that
 * holds the music stream; play() takes it over, while the other controls leave the device alone
 * when the player is not the owner.
 */
#include "engine/Audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"

namespace engine::audio {

namespace {

// MIX_MAX_VOLUME is 128, so 0.5 gives 64.
int mixVolume(double v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

std::string fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

// ---- SDL_mixer ----

class SdlMixerBackend;

// The music is streamed: `music` reads through `rw`, which reads from `bytes`, so all three must
// live together. The destructor frees them in that order, the user before what it uses, while
// `device` still keeps the mixer open.
struct SdlMusic : Clip {
    std::shared_ptr<Backend> device;  // the device stays open while its clips live
    std::string bytes;
    SDL_RWops* rw = nullptr;
    Mix_Music* music = nullptr;
    ~SdlMusic() override {
        if (music) Mix_FreeMusic(music);
        if (rw) SDL_RWclose(rw);
    }
};

struct SdlSound : Clip {
    std::shared_ptr<Backend> device;
    Mix_Chunk* chunk = nullptr;
    ~SdlSound() override {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

// ALSA prints its own errors on stderr ("ALSA lib confmisc.c:855:(parse_card)
// cannot find card '0'" and seven more on a machine without a sound card)
// before SDL reports the failure that the client's one line gives. Its error
// handler is made silent in the library SDL loads, which stays loaded for the
// handler's sake.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA: nothing to quieten
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(silentAlsaError);
}

class SdlMixerBackend : public Backend, public std::enable_shared_from_this<SdlMixerBackend> {
public:
    // The opened device, or none with the reason in `why`.
    static std::shared_ptr<SdlMixerBackend> open(std::string& why) {
        // Must come before SDL starts its audio, which is when ALSA would print.
        quietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return nullptr;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // WAV needs no decoder; the others are optional
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            // The reason is taken before the teardown, whose calls may replace SDL's error text.
            why = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // At most 16 sounds play at once; a further playSound gets -1 until a channel is free.
        Mix_AllocateChannels(16);
        return std::shared_ptr<SdlMixerBackend>(new SdlMixerBackend);
    }
    // Undoes open() in reverse order. As clips hold the device, this cannot run before the last of
    // them has been freed.
    ~SdlMixerBackend() override {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string name() const override { return "sdl_mixer"; }

    ClipPtr loadMusic(const std::string& uri, std::string bytes) override {
        auto clip = std::make_shared<SdlMusic>();
        clip->device = shared_from_this();
        clip->bytes = std::move(bytes);
        // Points into the clip's own copy, because the parameter is gone after this call. The cast
        // to int fits for bytes from readClip, which refuses anything larger than INT_MAX.
        clip->rw = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
        // The 0 leaves closing `rw` to the clip's destructor, which also runs when the throw below
        // drops the clip.
        if (clip->rw) clip->music = Mix_LoadMUS_RW(clip->rw, 0);
        if (!clip->music) throw Error("cannot decode music " + uri + ": " + Mix_GetError());
        return clip;
    }
    void playMusic(const ClipPtr& music, bool loop, double volume) override {
        // The old piece stops before the volume changes, so it is not heard at the new piece's
        // level.
        Mix_HaltMusic();
        Mix_VolumeMusic(mixVolume(volume));
        if (Mix_PlayMusic(static_cast<SdlMusic&>(*music).music, loop ? -1 : 0) != 0)
            log::print(std::string("[audio] cannot play music: ") + Mix_GetError());
    }
    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void setMusicVolume(double volume) override { Mix_VolumeMusic(mixVolume(volume)); }
    bool musicActive() const override { return Mix_PlayingMusic() != 0; }

    ClipPtr loadSound(const std::string& uri, std::string bytes) override {
        auto clip = std::make_shared<SdlSound>();
        clip->device = shared_from_this();
        // Unlike music, the bytes need not outlive this call, as the chunk holds the decoded
        // samples.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (rw) clip->chunk = Mix_LoadWAV_RW(rw, 1);  // decodes at once and closes rw
        if (!clip->chunk) throw Error("cannot decode sound " + uri + ": " + Mix_GetError());
        return clip;
    }
    int playSound(const ClipPtr& sound, double volume) override {
        Mix_Chunk* chunk = static_cast<SdlSound&>(*sound).chunk;
        // The volume belongs to the chunk, not the channel, so an earlier play of the same sound
        // that is still running changes with it.
        Mix_VolumeChunk(chunk, mixVolume(volume));
        return Mix_PlayChannel(-1, chunk, 0);
    }
    // Mix_Playing(-1) counts all playing channels, so without the test a failed play's -1 could
    // read as playing.
    bool channelPlaying(int channel) const override { return channel >= 0 && Mix_Playing(channel) != 0; }
    void stopSounds() override { Mix_HaltChannel(-1); }

private:
    SdlMixerBackend() = default;
};

// ---- device choice ----

struct NullClip : Clip {
    std::string uri;
    explicit NullClip(std::string u) : uri(std::move(u)) {}
};

BackendPtr openDevice() {
    std::string why;
    if (auto sdl = SdlMixerBackend::open(why)) return sdl;
    log::print("[audio] no sound device (" + why + "); music and sounds are silent");
    return std::make_shared<NullBackend>();
}

// The device is opened once per run (tests share it); a reset silences it.
BackendPtr& device() {
    static BackendPtr d;
    return d;
}
// When no device opens, the null backend is stored here like a real one, so opening is not tried
// again at the next call.
const BackendPtr& opened() {
    if (!device()) device() = openDevice();
    return device();
}

struct State {
    BackendPtr override;
    ~State() {
        // Asks device() and not opened(), so that a reset does not open a device that was never
        // used. Clearing the owner makes a player that outlives the reset read as stopped.
        if (const auto& d = device()) {
            d->stopMusic();
            d->stopSounds();
            d->musicOwner = nullptr;
        }
    }
};
State& state() { return moduleState<State>(); }

std::string readClip(const std::string& uri, const char* what) {
    std::string path = resolveResourcePath(uri);
    auto bytes = files::read(path);
    if (!bytes) throw Error(std::string("cannot read ") + what + " " + path);
    if (bytes->size() > static_cast<std::size_t>(INT_MAX)) throw Error(std::string(what) + " too large: " + path);
    return std::move(*bytes);
}

}  // namespace

double clampVolume(double v) {
    if (!(v > 0)) return 0;  // NaN too
    return v > 1 ? 1 : v;
}

BackendPtr backend() { return state().override ? state().override : opened(); }

void useBackend(BackendPtr b) {
    // A player that held the stream on this backend earlier now reads as stopped.
    if (b) b->musicOwner = nullptr;
    state().override = std::move(b);
}

// ---- NullBackend ----

void NullBackend::record(std::string call) {
    // At 4096 entries the older 2048 go in one move, which leaves 2049 after the push and spares a
    // shift of the whole list on every call.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back(std::move(call));
}

ClipPtr NullBackend::loadMusic(const std::string& uri, std::string) {
    record("music.load " + uri);
    return std::make_shared<NullClip>(uri);
}
void NullBackend::playMusic(const ClipPtr& music, bool loop, double volume) {
    // The cast relies on the clip coming from this backend's own loadMusic; MusicPlayer ensures
    // that by keeping its backend and clip together.
    record("music.play " + static_cast<NullClip&>(*music).uri + (loop ? " loop " : " once ") + fixed(volume));
    musicActive_ = true;
}
void NullBackend::stopMusic() {
    record("music.stop");
    musicActive_ = false;
}
void NullBackend::pauseMusic() { record("music.pause"); }
void NullBackend::resumeMusic() { record("music.resume"); }
void NullBackend::setMusicVolume(double volume) { record("music.volume " + fixed(volume)); }
ClipPtr NullBackend::loadSound(const std::string& uri, std::string) {
    record("sound.load " + uri);
    return std::make_shared<NullClip>(uri);
}
int NullBackend::playSound(const ClipPtr& sound, double volume) {
    record("sound.play " + static_cast<NullClip&>(*sound).uri + " " + fixed(volume));
    return -1;
}
void NullBackend::stopSounds() { record("sound.stopAll"); }

// ---- MusicPlayer ----

MusicPlayer::MusicPlayer(std::string uri) : uri_(std::move(uri)), backend_(backend()) {
    clip_ = backend_->loadMusic(uri_, readClip(uri_, "music"));
}

// A player that lost the stream must not stop its successor's music. The owner is cleared because
// a later player at the same address would otherwise pass for the holder.
MusicPlayer::~MusicPlayer() {
    if (current()) {
        backend_->stopMusic();
        backend_->musicOwner = nullptr;
    }
}

bool MusicPlayer::current() const { return backend_->musicOwner == this; }

void MusicPlayer::play(bool loop) {
    // Taking ownership is enough to make the previous player read as stopped, since its playing()
    // and paused() both depend on current().
    backend_->musicOwner = this;
    paused_ = false;
    backend_->playMusic(clip_, loop, volume_);
}

void MusicPlayer::stop() {
    if (!current()) return;
    backend_->stopMusic();
    backend_->musicOwner = nullptr;
    paused_ = false;
}

void MusicPlayer::pause() {
    // A piece that has run to its end still has its owner but is no longer active, so pausing it
    // does nothing.
    if (!playing() || paused_) return;
    backend_->pauseMusic();
    paused_ = true;
}

void MusicPlayer::resume() {
    if (!playing() || !paused_) return;
    backend_->resumeMusic();
    paused_ = false;
}

void MusicPlayer::setVolume(double v) {
    // Kept even without the stream; the next play() passes it to the device.
    volume_ = clampVolume(v);
    if (current()) backend_->setMusicVolume(volume_);
}

bool MusicPlayer::playing() const { return current() && backend_->musicActive(); }

// ---- SoundPool ----

SoundPool::SoundPool() : backend_(backend()) {}
SoundPool::~SoundPool() = default;

void SoundPool::load(const std::string& uri) {
    if (loaded(uri)) return;
    // When reading or decoding throws, nothing is stored, so a later load of the same URI tries
    // again.
    sounds_.emplace(uri, backend_->loadSound(uri, readClip(uri, "sound")));
}

int SoundPool::play(const std::string& uri, double volume) {
    load(uri);
    // A pool volume of 0.5 and a play volume of 0.5 give 0.25, which SDL_mixer gets as 32 of 128.
    return backend_->playSound(sounds_.at(uri), volume_ * clampVolume(volume));
}

bool SoundPool::unload(const std::string& uri) { return sounds_.erase(uri) != 0; }

}  // namespace engine::audio
