#pragma once
// The window's side of text-entry fields and web views, for the SDL display
// and its event pump: one call when the window opens, one per event.

#include <SDL.h>

namespace engine::nativeviews {

// In a window: fields take SDL text input, web views open the browser.
void useWindowViews();
// Back to the headless responders (when the window closes).
void useHeadlessViews();

// Gives a text-entry field the events meant for it: committed and composed
// text, keys while a field is open (Backspace and Return edit it; the others
// go no further, as the phone's keyboard would keep them), and a press of the
// left button over a field, which focuses it. `viewPerWindow` converts SDL's
// mouse positions to view pixels. True when the event was taken.
bool handleSdlEvent(const SDL_Event& e, double viewPerWindowX = 1, double viewPerWindowY = 1);

}  // namespace engine::nativeviews
