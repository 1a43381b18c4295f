#pragma once
// Developer keys on the desktop build: space pauses and resumes the current
// module's agent, 1 to 9 set its time ratio, keypad "-" and "+" make it
// slower or faster by a factor of 0.8.

namespace velmora::input_key_ex {

// Listens to the engine's key input (once). Does nothing on phone builds.
void load();
bool paused();
double timeRatio();

}  // namespace velmora::input_key_ex
