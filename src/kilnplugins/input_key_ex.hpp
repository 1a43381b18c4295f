#pragma once
// Developer keys on the desktop build: space pauses and resumes the current
// module's agent, 1 to 9 set its time ratio, keypad "-" and "+" make it
// slower or faster by a factor of 0.8.

#include <string>

namespace velmora::input_key_ex {

// Listens to the engine's key input (once). Does nothing on phone builds.
void load();
bool paused();
double timeRatio();

// Key names as the input model gives them: desktop virtual-key codes.
inline constexpr const char* kSpace = "32";
inline constexpr const char* kKeypadMinus = "109";
inline constexpr const char* kKeypadPlus = "107";
inline constexpr const char* kMinus = "189";  // the main row's "-"
inline constexpr const char* kPlus = "187";   // the main row's "=" / "+" key
// 1 to 9 for the digit keys of the main row ("49".."57") or the keypad ("97".."105"); 0 for any other key.
int keyDigit(const std::string& name);

}  // namespace velmora::input_key_ex
