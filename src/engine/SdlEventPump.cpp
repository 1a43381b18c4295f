/*
 * Drains SDL's queue and turns each event into an input injection, a text-entry call or a pause or
 * resume signal. Mouse positions arrive in window units and finger positions as fractions of the
 * window, so both are converted to view pixels with the sizes from setSizes(), which has to be
 * called again when either size changes. The held mouse button and the finger map carry state
 * between events, so that moves and releases reach the touch index that their press was given.
 */
#include "engine/SdlEventPump.hpp"

#include "engine/Input.hpp"
#include "engine/TextEntry.hpp"

namespace engine {

void SdlEventPump::setSizes(int windowW, int windowH, int viewW, int viewH) {
    // The window size is a divisor in handle(), so zero or less becomes 1; the view size only
    // multiplies and is stored as given.
    windowW_ = windowW > 0 ? windowW : 1;
    windowH_ = windowH > 0 ? windowH : 1;
    viewW_ = viewW;
    viewH_ = viewH;
}

void SdlEventPump::touch(int index, int phase, double x, double y) {
    input::injectTouch(index, static_cast<input::TouchPhase>(phase), x, y);
}

int SdlEventPump::indexFor(SDL_FingerID id, bool create) {
    // A finger keeps its index until it lifts. An unknown finger yields 0 when create is false,
    // which callers read as "no touch", since real indices start at 1.
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!create) return 0;
    // The lowest index not held by a finger (or by the mouse, which is 1).
    for (int i = 1;; ++i) {
        // Index 1 is withheld from fingers only while the button is down. With the mouse held and
        // one finger on 2, the next finger gets 3; if the finger on 2 lifts, 2 is handed out
        // again.
        bool used = (i == 1 && mouseDown_);
        for (auto& [f, idx] : fingers_) used = used || idx == i;
        if (!used) return fingers_[id] = i;
    }
}

bool SdlEventPump::handle(const SDL_Event& e) {
    using input::TouchPhase;
    // For a 960-wide window over a 1920-wide view kx is 2, so a click at x = 100 lands at 200 in
    // the view.
    const double kx = double(viewW_) / windowW_, ky = double(viewH_) / windowH_;
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a mouse, marked SDL_TOUCH_MOUSEID; skipping those
            // keeps one finger from producing two touches.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            // Leaving before mouseDown_ is set means that the drag and release of this click are
            // ignored as well, so the client sees no touch without a beginning.
            if (fields_ && textentry::focusAt({e.button.x * kx, e.button.y * ky})) break;  // the field takes the click
            mouseDown_ = true;
            touch(1, int(TouchPhase::Began), e.button.x * kx, e.button.y * ky);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(1, int(TouchPhase::Moved), e.motion.x * kx, e.motion.y * ky);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touch(1, int(TouchPhase::Ended), e.button.x * kx, e.button.y * ky);
            break;
        case SDL_FINGERDOWN: {
            int i = indexFor(e.tfinger.fingerId, true);
            // Finger coordinates run from 0 to 1, so they are scaled by the view size itself and
            // not by kx and ky.
            touch(i, int(TouchPhase::Began), e.tfinger.x * viewW_, e.tfinger.y * viewH_);
            break;
        }
        case SDL_FINGERMOTION:
            if (int i = indexFor(e.tfinger.fingerId, false))
                touch(i, int(TouchPhase::Moved), e.tfinger.x * viewW_, e.tfinger.y * viewH_);
            break;
        case SDL_FINGERUP:
            if (int i = indexFor(e.tfinger.fingerId, false)) {
                // The index was copied to i beforehand, so the entry can go before the end of the
                // touch is reported.
                fingers_.erase(e.tfinger.fingerId);
                touch(i, int(TouchPhase::Ended), e.tfinger.x * viewW_, e.tfinger.y * viewH_);
            }
            break;
        case SDL_TEXTINPUT:
            if (fields_ && textentry::active()) textentry::typeText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            if (fields_ && textentry::active()) textentry::editText(e.edit.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // This stands before the repeat check below, so a held Backspace keeps deleting in a
            // field, whereas a held game key is reported once.
            if (fields_ && textentry::active()) {
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE)
                    textentry::pressKey(textentry::Key::Backspace);
                if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                    textentry::pressKey(textentry::Key::Return);
                break;  // keys typed into a field are not game keys
            }
            if (e.key.repeat) break;
            std::string name = keyName(e.key.keysym.sym);
            // An empty name marks a key that keyName() doesn't know, and it is dropped here.
            if (!name.empty()) input::injectKey(name, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND: input::appPaused().fire(); break;
        case SDL_APP_DIDENTERFOREGROUND: input::appResumed().fire(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED) shown_ = true;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                input::appPaused().fire();
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                input::appResumed().fire();
            break;
        default: break;
    }
    return true;
}

bool SdlEventPump::pumpAll() {
    bool keepGoing = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) keepGoing = handle(e) && keepGoing;
    return keepGoing;
}

// Names as the desktop build reports them: letters as capitals, arrows by
// name, the rest as the desktop virtual-key code in decimal.
std::string SdlEventPump::keyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, char('A' + (key - SDLK_a)));
    switch (key) {
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        default: break;
    }
    int vk = 0;
    // Each range is contiguous in SDL's key codes, so an offset is enough: the main row's 5 gives
    // 48 + 5 = "53", keypad 3 gives 97 + 2 = "99" and F5 gives 112 + 4 = "116". Keypad 0 follows 9
    // in SDL's order, so it has its own case below.
    if (key >= SDLK_0 && key <= SDLK_9)
        vk = 48 + (key - SDLK_0);
    else if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        vk = 97 + (key - SDLK_KP_1);
    else if (key >= SDLK_F1 && key <= SDLK_F12)
        vk = 112 + (key - SDLK_F1);
    else {
        switch (key) {
            case SDLK_KP_0: vk = 96; break;
            case SDLK_KP_MULTIPLY: vk = 106; break;
            case SDLK_KP_PLUS: vk = 107; break;
            case SDLK_KP_MINUS: vk = 109; break;
            case SDLK_KP_PERIOD: vk = 110; break;
            case SDLK_KP_DIVIDE: vk = 111; break;
            case SDLK_EQUALS:  // the "=" / "+" key of the main row
            case SDLK_PLUS: vk = 187; break;
            case SDLK_MINUS: vk = 189; break;
            case SDLK_KP_ENTER:
            case SDLK_RETURN: vk = 13; break;
            case SDLK_BACKSPACE: vk = 8; break;
            case SDLK_TAB: vk = 9; break;
            case SDLK_ESCAPE: vk = 27; break;
            case SDLK_SPACE: vk = 32; break;
            case SDLK_DELETE: vk = 46; break;
            case SDLK_LSHIFT:
            case SDLK_RSHIFT: vk = 16; break;
            case SDLK_LCTRL:
            case SDLK_RCTRL: vk = 17; break;
            case SDLK_LALT:
            case SDLK_RALT: vk = 18; break;
            default: return {};
        }
    }
    return std::to_string(vk);
}

}  // namespace engine
