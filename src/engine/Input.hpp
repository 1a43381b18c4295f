#pragma once
// Touch and key events as the client sees them. The platform pump and tests
// (inject...) feed the same dispatchers.

#include <string>

#include "engine/Dispatcher.hpp"

namespace engine::input {

enum class TouchPhase { Began, Moved, Ended, Cancelled };
// "down", "move", "up", "cancel"
const char* phaseName(TouchPhase phase);

struct TouchEvent {
    int index = 1;  // the first finger (or the mouse) is 1
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;  // view pixels
    double time = 0;      // engine time in seconds
};

struct KeyEvent {
    bool down = true;
    // Letters as capitals ("G"), arrows "left", "right", "up", "down", other
    // keys as their desktop virtual-key code in decimal ("100" is keypad 4).
    std::string name;
};

Dispatcher<const TouchEvent&>& touches();
Dispatcher<const KeyEvent&>& keys();
// The app going to the background (a minimised window) and coming back.
Dispatcher<>& appPaused();
Dispatcher<>& appResumed();

// Delivers an event at once, stamped with the engine's time.
void injectTouch(int index, TouchPhase phase, double x, double y);
void injectTouch(const TouchEvent& event);
void injectKey(const std::string& name, bool down = true);

}  // namespace engine::input
