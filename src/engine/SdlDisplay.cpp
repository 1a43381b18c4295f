// The two displays, both an SDL window with a GL context: a visible one on
// the desktop's video driver, and a hidden one on SDL's offscreen driver
// (EGL on Mesa's software GL), which needs no display server.

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Display.hpp"
#include "engine/Log.hpp"
#include "engine/NativeDialog.hpp"
#include "engine/SdlEventPump.hpp"
#include "engine/TextEntry.hpp"
#include "engine/WebView.hpp"

namespace engine {

namespace {

void* glProc(const char* name) { return SDL_GL_GetProcAddress(name); }

class SdlGlDisplay : public Display {
public:
    ~SdlGlDisplay() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        // The video driver and its GL library stay loaded for the process:
        // unloading Mesa's driver leaves its allocations unreachable, which the
        // leak checker reports, and loading it again costs time.
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    GLProcLoader glLoader() const override { return glProc; }
    void present() override { SDL_GL_SwapWindow(window_); }
    bool pumpEvents() override {
        int ww = width_, wh = height_;
        SDL_GetWindowSize(window_, &ww, &wh);
        pump_.setSizes(ww, wh, width_, height_);
        return pump_.pumpAll();
    }

    bool open(const char* driver, const DisplayOptions& o, Uint32 windowFlags) {
        // No driver named: whichever is up stays (the desktop's, or offscreen where there is none).
        const char* current = SDL_GetCurrentVideoDriver();
        if (current && driver && std::strcmp(current, driver) != 0) SDL_VideoQuit();
        if (!SDL_GetCurrentVideoDriver() && SDL_VideoInit(driver) != 0) {
            log::print(std::string("display: no video driver: ") + SDL_GetError());
            return false;
        }
        videoUp_ = true;
        static bool pinned = false;  // one extra reference keeps the GL library loaded
        if (!pinned) pinned = SDL_GL_LoadLibrary(nullptr) == 0;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   SDL_WINDOW_OPENGL | windowFlags);
        if (!window_) {
            log::print(std::string("display: cannot open a window: ") + SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            log::print(std::string("display: no GL context: ") + SDL_GetError());
            return false;
        }
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
        if (width_ <= 0 || height_ <= 0) width_ = o.width, height_ = o.height;
        return true;
    }

protected:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoUp_ = false;
    int width_ = 0, height_ = 0;
    SdlEventPump pump_;
};

class OffscreenDisplay : public SdlGlDisplay {
public:
    const char* name() const override { return "offscreen"; }
};

class WindowDisplay : public SdlGlDisplay {
public:
    ~WindowDisplay() override {
        dialogs::setResponder(nullptr);
        textentry::setResponder(nullptr);
        webview::setResponder(nullptr);
    }
    const char* name() const override { return "window"; }

    // Message boxes, SDL text input over text-entry fields, and the browser for web views.
    void installViews() {
        SDL_GL_SetSwapInterval(1);
        if (!textentry::active()) SDL_StopTextInput();  // on by default in SDL
        pump_.routeToTextEntry(true);
        textentry::setResponder(textentry::windowResponder());
        webview::setResponder(webview::windowResponder());
        dialogs::setResponder([this](const dialogs::Request& r, dialogs::Answer answer) { messageBox(r, answer); },
                              "message box");
    }

private:
    void messageBox(const dialogs::Request& r, const dialogs::Answer& answer) {
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (std::size_t i = 0; i < r.buttons.size() && i < 2; ++i) {
            Uint32 flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            buttons.push_back(SDL_MessageBoxButtonData{flags, int(i), r.buttons[i].c_str()});
        }
        if (buttons.empty())
            buttons.push_back(SDL_MessageBoxButtonData{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"});
        SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, window_,        r.title.c_str(), r.message.c_str(),
                                int(buttons.size()),        buttons.data(), nullptr};
        int pressed = 0;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) {
            // No box could be shown: answer as headless does, so the caller goes on.
            log::print(std::string("[dialog] ") + r.title + ": " + r.message + " (" + SDL_GetError() + ")");
            pressed = 0;
        }
        answer(pressed < 0 ? int(buttons.size()) - 1 : pressed);
    }
};

}  // namespace

std::unique_ptr<Display> openWindowDisplay(const DisplayOptions& options) {
    auto d = std::make_unique<WindowDisplay>();
    if (!d->open(nullptr, options, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI)) return nullptr;
    d->installViews();
    return d;
}

std::unique_ptr<Display> openOffscreenDisplay(const DisplayOptions& options) {
    auto d = std::make_unique<OffscreenDisplay>();
    if (!d->open("offscreen", options, SDL_WINDOW_HIDDEN)) return nullptr;
    return d;
}

}  // namespace engine
