#pragma once
// Where frames go: a window on the desktop, or an offscreen surface for
// tests and CI. A display with a GL context gives the renderer its GL
// loader; one without (or when the GL backend cannot be made) is shown
// frames drawn on the CPU. Which display it is, is decided once, when it is
// opened.

#include <memory>
#include <string>

#include "engine/GLBackend.hpp"
#include "engine/Image.hpp"

namespace engine {

class Display {
public:
    virtual ~Display() = default;
    virtual const char* name() const = 0;
    virtual int width() const = 0;  // drawable pixels
    virtual int height() const = 0;
    // Null when the display has no GL context.
    virtual GLProcLoader glLoader() const = 0;
    // Shows the finished GL frame (the buffer swap).
    virtual void present() = 0;
    // Shows a frame drawn on the CPU (RGBA, top row first, the display's size).
    virtual void presentImage(const Image& frame) = 0;
    // Handles pending platform events; false once the user asked to quit.
    virtual bool pumpEvents() = 0;
};

struct DisplayOptions {
    int width = 960, height = 640;
    std::string title = "Velmora";
};

// A window with hardware GL, or without GL where none can be had; also
// installs the desktop's dialogs and text entry.
std::unique_ptr<Display> openWindowDisplay(const DisplayOptions& options);
// SDL's offscreen video driver on Mesa's software GL: no display needed.
// Where no GL can be had, the memory display.
std::unique_ptr<Display> openOffscreenDisplay(const DisplayOptions& options);
// A window without GL: frames are shown through its SDL surface.
std::unique_ptr<Display> openSoftwareWindowDisplay(const DisplayOptions& options);
// No window and no GL: frames stay in memory (the headless fallback).
std::unique_ptr<Display> openMemoryDisplay(const DisplayOptions& options);

}  // namespace engine
