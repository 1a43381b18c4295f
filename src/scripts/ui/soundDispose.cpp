#include "scripts/ui/soundDispose.hpp"

#include "kilnplugins/audioManager.hpp"

namespace velmora::soundDispose {

void playSound(const std::string& file) { audioManager::playSound(kSoundFolder + file); }

void lottery_get() { playSound("sound_lottery_get.ogg"); }

}  // namespace velmora::soundDispose
