/*
 * Switches the text-entry and web-view responders between window and headless use, and offers SDL
 * events to an active text entry, telling the caller whether each was taken.
 */
#include "engine/SdlNativeViews.hpp"

#include "engine/TextEntry.hpp"
#include "engine/WebView.hpp"

namespace engine::nativeviews {

void useWindowViews() {
    textentry::setResponder(textentry::windowResponder());
    webview::setResponder(webview::windowResponder());
}

void useHeadlessViews() {
    textentry::setResponder({});
    webview::setResponder({});
}

bool handleSdlEvent(const SDL_Event& e, double kx, double ky) {
    // With no active text entry even clicks are declined, so the caller handles them.
    if (!textentry::active()) return false;
    switch (e.type) {
        case SDL_TEXTINPUT: textentry::typeText(e.text.text); return true;
        case SDL_TEXTEDITING: textentry::editText(e.edit.text); return true;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_BACKSPACE)
                textentry::pressKey(textentry::Key::Backspace);
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                textentry::pressKey(textentry::Key::Return);
            // Other keys are taken too, but without any effect here; their text arrives separately
            // as SDL_TEXTINPUT.
            return true;
        case SDL_KEYUP: return true;
        case SDL_MOUSEBUTTONDOWN:
            return e.button.button == SDL_BUTTON_LEFT && textentry::focusAt({e.button.x * kx, e.button.y * ky});
        default: return false;
    }
}

}  // namespace engine::nativeviews
