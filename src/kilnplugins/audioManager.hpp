#pragma once
// The one place that plays background music and sound effects: one music
// player and one sound pool, the player's music and sound switches, and
// music paused while the app is in the background.

#include <functional>
#include <string>

#include "engine/Value.hpp"

namespace velmora::audioManager {

// Where the switches are stored (the options record's `musicSet` and
// `soundSet`, 1 for on). The options module lives above this library, so the
// boot layer points the audio manager at it; without a store both start on
// and nothing is saved.
struct OptionsStore {
    std::function<engine::Value()> option;
    std::function<bool()> save;
};
void setOptionsStore(OptionsStore store);

// Looping background music; an empty URI stops the music. Music that cannot
// play now (switched off, app in the background) is only remembered.
void setMusic(const std::string& uri);
// Music played once (always becomes the current music, even when equal).
void setOnceMusic(const std::string& uri);
void playSound(const std::string& uri);
void setSoundOn(bool on);
void setMusicOn(bool on);
void resetSoundPool();
bool isSoundOn();
bool isMusicOn();

}  // namespace velmora::audioManager
