#pragma once
// The app going to the background and coming back (a phone's app switch, the
// desktop window minimised and restored). The platform pump and tests call
// setActive; listeners hear only real changes.

#include "engine/Dispatcher.hpp"

namespace engine::app {

Dispatcher<>& paused();
Dispatcher<>& resumed();

// True at start.
bool isActive();
// Fires paused() or resumed() when the state changes.
void setActive(bool active);

}  // namespace engine::app
