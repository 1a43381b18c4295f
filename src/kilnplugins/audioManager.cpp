#include "kilnplugins/audioManager.hpp"

#include <memory>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/globals.hpp"

namespace velmora::audioManager {

namespace {
OptionsStore& store() {
    static OptionsStore s;  // installed once per run, kept across resets
    return s;
}

struct State {
    std::unique_ptr<engine::audio::SoundPool> pool;
    std::unique_ptr<engine::audio::MusicPlayer> player;
    std::string musicUri;  // empty: none
    bool musicOn = true, soundOn = true;
    bool active = true;
    bool loaded = false;  // the switches read and the app events followed
};
void load(State& s);
State& state() {
    State& s = engine::moduleState<State>();
    if (!s.loaded) {
        s.loaded = true;
        load(s);
    }
    return s;
}

void stopPlayer(State& s) {
    if (!s.player) return;
    s.player->stop();
    s.player.reset();
}

void startPlayer(State& s, const std::string& uri, bool loop) {
    stopPlayer(s);
    try {
        s.player = std::make_unique<engine::audio::MusicPlayer>(uri);
        s.player->play(loop);
    } catch (const engine::audio::Error& e) {
        // A missing or broken tune only leaves the music silent.
        engine::log::print(e.what());
    }
}

// After the current music changed: play it now when it can, else stop.
void apply(State& s, bool loop) {
    if (s.musicOn && s.active && !s.musicUri.empty())
        startPlayer(s, s.musicUri, loop);
    else
        stopPlayer(s);
}

// Music switched on or the app back: go on where the player paused, or
// start the remembered music looping.
void resumeMusic(State& s) {
    if (s.player)
        s.player->resume();
    else if (!s.musicUri.empty())
        startPlayer(s, s.musicUri, true);
}

bool switchOn(const engine::Value& options, const char* field) {
    if (!options.isTable()) return true;
    if (options[field].isNil()) options.set(field, 1);
    return options[field].asNumber() == 1;
}

void load(State& s) {
    s.pool = std::make_unique<engine::audio::SoundPool>();
    engine::Value options = store().option ? store().option() : engine::Value();
    s.musicOn = switchOn(options, "musicSet");
    s.soundOn = switchOn(options, "soundSet");
    if (store().save) store().save();  // so that a first start writes the options file
    if (globals()._MUTE) s.musicOn = s.soundOn = false;
    engine::input::appPaused().add([] {
        State& st = state();
        if (!st.active) return;
        st.active = false;
        if (st.musicOn && st.player) st.player->pause();
    });
    engine::input::appResumed().add([] {
        State& st = state();
        if (st.active) return;
        st.active = true;
        if (st.musicOn) resumeMusic(st);
    });
}
}  // namespace

void setOptionsStore(OptionsStore s) { store() = std::move(s); }

void setMusic(const std::string& uri) {
    State& s = state();
    if (uri == s.musicUri) return;
    s.musicUri = uri;
    apply(s, true);
}

void setOnceMusic(const std::string& uri) {
    State& s = state();
    s.musicUri = uri;
    apply(s, false);
}

void playSound(const std::string& uri) {
    State& s = state();
    if (!s.soundOn || !s.active) return;
    try {
        s.pool->play(uri);
    } catch (const engine::audio::Error& e) {
        engine::log::print(e.what());
    }
}

void setSoundOn(bool on) { state().soundOn = on; }

void setMusicOn(bool on) {
    State& s = state();
    if (s.active && on != s.musicOn) {
        if (!on && s.player) s.player->pause();
        if (on) resumeMusic(s);
    }
    s.musicOn = on;
}

void resetSoundPool() { state().pool = std::make_unique<engine::audio::SoundPool>(); }

bool isSoundOn() { return state().soundOn; }
bool isMusicOn() { return state().musicOn; }

}  // namespace velmora::audioManager
