#pragma once
// Sound cues: every sound effect of the client by name. Each cue plays one
// file of the sound folder through the app-wide playSound, so a cue is lost
// (never queued) while the player's sound is off. Music does not go here.

#include <string>
#include <utility>
#include <vector>

namespace velmora {

inline constexpr const char* kSoundFolder = "res://res/sound/sound/";

// The app-wide play operation: the sound folder's file of that name through
// the audio manager's sound pool. The volume is accepted for its callers and
// not passed on: the pool plays every sound at its own volume.
void playSound(const std::string& file, double volume = 2);

}  // namespace velmora

namespace velmora::soundDispose {

using velmora::kSoundFolder;
using velmora::playSound;

void buttomClick();
void universal_002();
void universal_003();
void universal_004();
void award_001();
void award_002();
void award_003();
void background_001();
void background_002();
void battle_foul();
void battle_goal();
void battle_conceding();
void battle_pass();
void battle_tackle();
void battle_start();
void battle_end();
void battle_skill1();
void battle_skill2();
void battle_skill3();
void battle_skill4();
void battle_skill5();
void skill_light();
void skillbt_perfect();
void skillbt_miss();
void lottery_get();
void lottery_skip();
void mainui_bt1_n();
void mainui_bt1_s();
void mainui_building();
void match_lock();  // silent
void skip2();       // silent
void levelup();
void levelslip();
void battle_win();
void battle_lose();
void battle_begin();
void battle_cheer();
void battle_dribbling();
void battle_setting();
void battle_shoot();
void games_second();
void games_reciprocal();
void games_start();
void train_1();
void train_2();
void train_3();
void train_4();
void train_5();

// The close sound for a button whose selector name contains "close"
// anywhere (also inside a longer word); nothing for any other name.
void close(const std::string& selectorName);

// Every cue by name with the file it plays ("" for the silent ones), in
// table order; the cue operations above are these entries.
struct Cue {
    const char* name;
    const char* file;
    void (*play)();
};
const std::vector<Cue>& cues();
// Plays the cue of that name; false when there is none.
bool play(const std::string& cue);

}  // namespace velmora::soundDispose
