#pragma once
// Where frames go: a window on the desktop, or an offscreen surface for
// tests and CI. Both give the renderer a GL context; the choice of backend
// is made once, when the display is opened.

#include <memory>
#include <string>

#include "engine/GLBackend.hpp"

namespace engine {

class Display {
public:
    virtual ~Display() = default;
    virtual const char* name() const = 0;
    virtual int width() const = 0;  // drawable pixels
    virtual int height() const = 0;
    virtual GLProcLoader glLoader() const = 0;
    // Shows the finished frame.
    virtual void present() = 0;
    // Handles pending platform events; false once the user asked to quit.
    virtual bool pumpEvents() = 0;
};

struct DisplayOptions {
    int width = 960, height = 640;
    std::string title = "Velmora";
};

// A window with hardware GL; also installs the desktop's dialogs and text entry.
std::unique_ptr<Display> openWindowDisplay(const DisplayOptions& options);
// SDL's offscreen video driver on Mesa's software GL: no display needed.
std::unique_ptr<Display> openOffscreenDisplay(const DisplayOptions& options);

}  // namespace engine
