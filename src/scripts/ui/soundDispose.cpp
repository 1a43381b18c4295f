/*
 * Hands one sound file per cue to the audio manager. A single macro list is expanded twice, into
 * one function per cue and into the rows of a lookup table whose pointers lead back to those
 * functions. A direct call and a play by text therefore take the same path through playFile and
 * playSound. The table is the only state, and it does not change once built.
 */
#include "scripts/ui/soundDispose.hpp"

#include "kilnplugins/audioManager.hpp"

namespace velmora {

void playSound(const std::string& file, double /*volume*/) { audioManager::playSound(kSoundFolder + file); }

}  // namespace velmora

namespace velmora::soundDispose {

namespace {
// The cue table, in one place: each cue's operation and its row come from here.
// The two silent cues have no file: their callers stay silent at those points.
#define VELMORA_CUES(X)                                    \
    X(buttomClick, "buttomClick.ogg")                      \
    X(universal_002, "sound_universal_002.ogg")            \
    X(universal_003, "sound_universal_003.ogg")            \
    X(universal_004, "sound_universal_004.ogg")            \
    X(award_001, "sound_award_001.ogg")                    \
    X(award_002, "sound_award_002.ogg")                    \
    X(award_003, "sound_award_003.ogg")                    \
    X(background_001, "sound_background_001.ogg")          \
    X(background_002, "sound_background_002.ogg")          \
    X(battle_foul, "sound_battle_foul.ogg")                \
    X(battle_goal, "sound_battle_goal.ogg")                \
    X(battle_conceding, "sound_battle_conceding.ogg")      \
    X(battle_pass, "sound_battle_pass.ogg")                \
    X(battle_tackle, "sound_battle_tackle.ogg")            \
    X(battle_start, "sound_battle_start.ogg")              \
    X(battle_end, "sound_battle_end.ogg")                  \
    X(battle_skill1, "sound_battle_skill1.ogg")            \
    X(battle_skill2, "sound_battle_skill2.ogg")            \
    X(battle_skill3, "sound_battle_skill3.ogg")            \
    X(battle_skill4, "sound_battle_skill4.ogg")            \
    X(battle_skill5, "sound_battle_skill5.ogg")            \
    X(skill_light, "sound_battle_skill_light.ogg")         \
    X(skillbt_perfect, "sound_battle_skillbt_perfect.ogg") \
    X(skillbt_miss, "sound_battle_skillbt_miss.ogg")       \
    X(lottery_get, "sound_lottery_get.ogg")                \
    X(lottery_skip, "sound_lottery_skip.ogg")              \
    X(mainui_bt1_n, "sound_mainui_bt1_n.ogg")              \
    X(mainui_bt1_s, "sound_mainui_bt1_s.ogg")              \
    X(mainui_building, "sound_mainui_building.ogg")        \
    X(match_lock, "")                                      \
    X(skip2, "")                                           \
    X(levelup, "sound_universal_levelup.ogg")              \
    X(levelslip, "sound_universal_skip2.ogg")              \
    X(battle_win, "sound_battle_win.ogg")                  \
    X(battle_lose, "sound_battle_lose.ogg")                \
    X(battle_begin, "sound_battle_begin.ogg")              \
    X(battle_cheer, "sound_battle_cheer.ogg")              \
    X(battle_dribbling, "sound_battle_dribbling.ogg")      \
    X(battle_setting, "sound_battle_setting.ogg")          \
    X(battle_shoot, "sound_battle_shoot.ogg")              \
    X(games_second, "sound_games_second.ogg")              \
    X(games_reciprocal, "sound_games_reciprocal.ogg")      \
    X(games_start, "sound_games_start.ogg")                \
    X(train_1, "sound_train_1.ogg")                        \
    X(train_2, "sound_train_2.ogg")                        \
    X(train_3, "sound_train_3.ogg")                        \
    X(train_4, "sound_train_4.ogg")                        \
    X(train_5, "sound_train_5.ogg")

void playFile(const char* file) {
    // An empty name ends here; without the test the bare folder path would be handed to the audio
    // manager as a sound.
    if (*file) playSound(file);
}
}  // namespace

// The cue's name becomes the function's identifier, so it must be a valid one. A new row also
// needs its declaration in the header before other files can call it directly; play() finds it
// without that.
#define VELMORA_CUE_FUNCTION(name, file) \
    void name() { playFile(file); }
VELMORA_CUES(VELMORA_CUE_FUNCTION)
#undef VELMORA_CUE_FUNCTION

void close(const std::string& selectorName) {
    // The search is case-sensitive: "bt_stadium_close" sounds, "bt_Close" does not.
    if (selectorName.find("close") != std::string::npos) universal_003();
}

const std::vector<Cue>& cues() {
// The stringized identifier is the lookup key, whatever the file is called: levelslip gives
// {"levelslip", "sound_universal_skip2.ogg", levelslip}.
#define VELMORA_CUE_ROW(name, file) {#name, file, name},
    // Built on the first call and kept until the program ends, so the returned reference and the
    // rows' pointers stay valid for callers that hold them.
    static const std::vector<Cue> table = {VELMORA_CUES(VELMORA_CUE_ROW)};
#undef VELMORA_CUE_ROW
    return table;
}

bool play(const std::string& cue) {
    // A linear search for the exact name. A silent cue still counts as found and gives true, so
    // false means an unknown name and not that nothing was heard.
    for (const auto& c : cues())
        if (cue == c.name) {
            c.play();
            return true;
        }
    return false;
}

}  // namespace velmora::soundDispose
