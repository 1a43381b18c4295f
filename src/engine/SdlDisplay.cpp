// The two displays, both an SDL window with a GL context: a visible one on
// the desktop's video driver, and a hidden one on SDL's offscreen driver
// (EGL on Mesa's software GL), which needs no display server.

#include <EGL/egl.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Display.hpp"
#include "engine/Log.hpp"
#include "engine/NativeDialog.hpp"
#include "engine/NativeViews.hpp"
#include "engine/SdlEventPump.hpp"

namespace engine {

namespace {

void* glProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// Mesa unloads its driver when the last GL context goes; pinning it keeps
// reopening a display cheap and leaves the driver's memory reachable (leak
// checkers otherwise report it against an unloaded module).
void pinGlDrivers() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &paths);
    for (const auto& p : paths) dlopen(p.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

class SdlGlDisplay : public Display {
public:
    ~SdlGlDisplay() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_VideoQuit();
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
        if (SDL_VideoInit(driver) != 0) {
            log::print(std::string("display: no video driver: ") + SDL_GetError());
            return false;
        }
        videoUp_ = true;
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
        pinGlDrivers();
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

// SDL's offscreen driver draws through EGL. Linking EGL ourselves also keeps
// Mesa loaded until exit, so its driver's allocations stay reachable.
void* eglProc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

class OffscreenDisplay : public SdlGlDisplay {
public:
    const char* name() const override { return "offscreen"; }
    GLProcLoader glLoader() const override { return eglProc; }
};

class WindowDisplay : public SdlGlDisplay, public views::Backend {
public:
    ~WindowDisplay() override {
        dialogs::setResponder(nullptr);
        views::setBackend(nullptr);
    }
    const char* name() const override { return "window"; }

    // Text input runs only while a text view has the focus, placed at it for the input method.
    void textViewsChanged() override {
        auto f = views::focused();
        if (!f) {
            SDL_StopTextInput();
            return;
        }
        const Rect& r = f->options().frame;
        SDL_Rect box{int(r.left), int(r.top), int(r.width()), int(r.height())};
        SDL_SetTextInputRect(&box);
        SDL_StartTextInput();
    }
    void webViewOpened(views::WebView& view) override {
        if (SDL_OpenURL(view.url().c_str()) != 0)
            log::print("[webview] cannot open " + view.url() + ": " + SDL_GetError());
    }

    void installViews() {
        SDL_GL_SetSwapInterval(1);
        pump_.routeToNativeViews(true);
        views::setBackend(this);
        textViewsChanged();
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
        if (buttons.empty()) buttons.push_back(SDL_MessageBoxButtonData{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"});
        SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, window_, r.title.c_str(), r.message.c_str(),
                                int(buttons.size()), buttons.data(), nullptr};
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
