// The displays: an SDL window with a GL context, visible on the desktop's
// video driver or hidden on SDL's offscreen driver (EGL on Mesa's software
// GL, which needs no display server); a window without GL, shown through its
// SDL surface; and a display in memory for machines with neither.

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <utility>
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

// Brings up the named video driver (none named: whichever is up stays, the
// desktop's, or offscreen where there is none).
bool videoUp(const char* driver) {
    const char* current = SDL_GetCurrentVideoDriver();
    if (current && driver && std::strcmp(current, driver) != 0) SDL_VideoQuit();
    if (!SDL_GetCurrentVideoDriver() && SDL_VideoInit(driver) != 0) {
        log::print(std::string("display: no video driver: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Copies a CPU frame into the window's surface and shows it; SDL's own
// software path, never a GL one.
bool blitToWindow(SDL_Window* window, const Image& frame) {
    if (!window || frame.width <= 0 || frame.height <= 0) return false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return false;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(frame.pixels.data()), frame.width,
                                                          frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!src) return false;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    bool ok =
        (target->w == frame.width && target->h == frame.height ? SDL_BlitSurface(src, nullptr, target, nullptr)
                                                               : SDL_BlitScaled(src, nullptr, target, nullptr)) == 0;
    SDL_FreeSurface(src);
    return ok && SDL_UpdateWindowSurface(window) == 0;
}

class SdlWindowDisplay : public Display {
public:
    ~SdlWindowDisplay() override {
        if (window_) SDL_DestroyWindow(window_);
        // The video driver and its GL library stay loaded for the process:
        // unloading Mesa's driver leaves its allocations unreachable, which the
        // leak checker reports, and loading it again costs time.
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool pumpEvents() override {
        int ww = width_, wh = height_;
        SDL_GetWindowSize(window_, &ww, &wh);
        pump_.setSizes(ww, wh, width_, height_);
        return pump_.pumpAll();
    }
    void presentImage(const Image& frame) override {
        if (!blitToWindow(window_, frame) && !warned_) {
            warned_ = true;
            log::print(std::string("display: cannot show the frame: ") + SDL_GetError());
        }
    }

protected:
    bool createWindow(const DisplayOptions& o, Uint32 flags) {
        window_ =
            SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window_) {
            log::print(std::string("display: cannot open a window: ") + SDL_GetError());
            return false;
        }
        width_ = o.width, height_ = o.height;
        return true;
    }

    SDL_Window* window_ = nullptr;
    int width_ = 0, height_ = 0;
    SdlEventPump pump_;
    bool warned_ = false;
};

class SdlGlDisplay : public SdlWindowDisplay {
public:
    ~SdlGlDisplay() override {
        if (context_) SDL_GL_DeleteContext(context_);
    }
    GLProcLoader glLoader() const override { return context_ ? glProc : nullptr; }
    void present() override {
        if (context_) SDL_GL_SwapWindow(window_);
    }
    // The GL backend could not be made here (or software was asked for): the
    // context goes, and the window shows CPU frames through its surface.
    void presentImage(const Image& frame) override {
        if (context_) {
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
        SdlWindowDisplay::presentImage(frame);
    }

    bool open(const char* driver, const DisplayOptions& o, Uint32 windowFlags) {
        if (!videoUp(driver)) return false;
        static bool pinned = false;  // one extra reference keeps the GL library loaded
        if (!pinned) pinned = SDL_GL_LoadLibrary(nullptr) == 0;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        if (!createWindow(o, SDL_WINDOW_OPENGL | windowFlags)) return false;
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
    SDL_GLContext context_ = nullptr;
};

class OffscreenDisplay : public SdlGlDisplay {
public:
    const char* name() const override { return "offscreen"; }
};

// Message boxes, SDL text input over text-entry fields, and the browser for
// web views: what every desktop window gives the client.
class WindowViews {
public:
    ~WindowViews() {
        if (!window_) return;
        // Boxes that never opened are answered as unattended runs answer them.
        for (auto& [request, answer] : pending_)
            answer(request.buttons.empty() ? 0 : static_cast<int>(request.buttons.size()) - 1);
        dialogs::setResponder(nullptr);
        textentry::setResponder(nullptr);
        webview::setResponder(nullptr);
    }
    void install(SDL_Window* window, SdlEventPump& pump) {
        window_ = window;
        pump_ = &pump;
        if (!textentry::active()) SDL_StopTextInput();  // on by default in SDL
        pump.routeToTextEntry(true);
        textentry::setResponder(textentry::windowResponder());
        webview::setResponder(webview::windowResponder());
        dialogs::setResponder(
            [this](const dialogs::Request& r, dialogs::Answer answer) { pending_.emplace_back(r, std::move(answer)); },
            "message box");
    }

    // A message box holds the frame loop until it is answered, and the window
    // is not drawn meanwhile. So a box asked for during a frame opens only
    // once that frame is on the screen: after the window has been shown and
    // has presented since (or, should the window never report itself shown,
    // after kMaxWait pumps), so the game stays visible under the box.
    void framePresented() {
        if (pump_ && pump_->windowShown()) presentedSinceShown_ = true;
    }
    void openPending() {
        if (pending_.empty()) return;
        if (!presentedSinceShown_ && ++waited_ < kMaxWait) return;
        auto boxes = std::move(pending_);
        pending_.clear();
        for (auto& [request, answer] : boxes) messageBox(request, answer);
    }

private:
    static constexpr int kMaxWait = 30;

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
    SDL_Window* window_ = nullptr;
    SdlEventPump* pump_ = nullptr;
    std::vector<std::pair<dialogs::Request, dialogs::Answer>> pending_;
    bool presentedSinceShown_ = false;
    int waited_ = 0;
};

// A desktop window's display: its views, told when a frame is on the screen.
template <class Base>
class WithWindowViews : public Base {
public:
    void presentImage(const Image& frame) override {
        Base::presentImage(frame);
        views_.framePresented();
    }
    bool pumpEvents() override {
        bool go = Base::pumpEvents();
        views_.openPending();
        return go;
    }

protected:
    WindowViews views_;
};

class WindowDisplay : public WithWindowViews<SdlGlDisplay> {
public:
    const char* name() const override { return "window"; }
    void installViews() {
        SDL_GL_SetSwapInterval(1);
        views_.install(window_, pump_);
    }
    void present() override {
        SdlGlDisplay::present();
        views_.framePresented();
    }
};

class SoftwareWindowDisplay : public WithWindowViews<SdlWindowDisplay> {
public:
    const char* name() const override { return "software window"; }
    GLProcLoader glLoader() const override { return nullptr; }
    void present() override {}
    bool open(const DisplayOptions& o) {
        if (!videoUp(nullptr) || !createWindow(o, SDL_WINDOW_SHOWN)) return false;
        views_.install(window_, pump_);
        return true;
    }
};

class MemoryDisplay : public Display {
public:
    explicit MemoryDisplay(const DisplayOptions& o) : width_(o.width), height_(o.height) {}
    const char* name() const override { return "memory"; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    GLProcLoader glLoader() const override { return nullptr; }
    void present() override {}
    // Nobody looks: the frame is read back through screenshots only.
    void presentImage(const Image&) override {}
    bool pumpEvents() override { return true; }

private:
    int width_, height_;
};

}  // namespace

std::unique_ptr<Display> openWindowDisplay(const DisplayOptions& options) {
    auto d = std::make_unique<WindowDisplay>();
    if (!d->open(nullptr, options, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI)) {
        d.reset();
        log::print("display: no GL window; opening one without GL");
        return openSoftwareWindowDisplay(options);
    }
    d->installViews();
    return d;
}

std::unique_ptr<Display> openOffscreenDisplay(const DisplayOptions& options) {
    auto d = std::make_unique<OffscreenDisplay>();
    if (!d->open("offscreen", options, SDL_WINDOW_HIDDEN)) {
        log::print("display: no offscreen GL; drawing in memory");
        return openMemoryDisplay(options);
    }
    return d;
}

std::unique_ptr<Display> openSoftwareWindowDisplay(const DisplayOptions& options) {
    auto d = std::make_unique<SoftwareWindowDisplay>();
    if (!d->open(options)) return nullptr;
    return d;
}

std::unique_ptr<Display> openMemoryDisplay(const DisplayOptions& options) {
    if (options.width <= 0 || options.height <= 0) return nullptr;
    return std::make_unique<MemoryDisplay>(options);
}

}  // namespace engine
