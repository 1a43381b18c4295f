#pragma once
// Sound cues: each cue plays one file of "res://res/sound/sound/" through the
// audio manager's sound pool, so a cue is silent while the sound is off.

#include <string>

namespace velmora::soundDispose {

inline constexpr const char* kSoundFolder = "res://res/sound/sound/";

// Plays one file of the sound folder by its name.
void playSound(const std::string& file);

// The award popup's entrance.
void lottery_get();

}  // namespace velmora::soundDispose
