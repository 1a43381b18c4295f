#pragma once
// The renderer: owns the display and its backend, begins each frame before
// the engine's draw hook (the stage list) runs and ends it after, and takes
// screenshots. While a renderer exists, stages draw into its frames.

#include <memory>
#include <optional>
#include <string>

#include "engine/Canvas.hpp"
#include "engine/Display.hpp"
#include "engine/Stage.hpp"
#include "engine/TextFieldOverlay.hpp"

namespace engine {

// Which backend draws. Automatic takes GL when the display has a context and
// the GL backend can be made there, else the software backend (logged);
// VELMORA_RENDERER=software in the environment asks for software too.
enum class BackendChoice { Automatic, Software };

class Renderer {
public:
    // Null when there is no display, or a renderer is open already (logged).
    static std::unique_ptr<Renderer> open(std::unique_ptr<Display> display,
                                          BackendChoice choice = BackendChoice::Automatic);
    // Headless: the offscreen display at the given size.
    static std::unique_ptr<Renderer> openHeadless(int width = 960, int height = 640);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* current();

    Display& display() { return *display_; }
    RenderBackend& backend() { return *backend_; }
    void setClearColor(Color c) { clear_ = c; }

    void beginFrame();
    void endFrame();
    // Whether the engine's frames from now on are drawn (they are unless
    // told). An undrawn frame begins nothing, so the stages draw nothing in
    // it and screenshots keep reading the last frame drawn.
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }
    // Draws the engine's present state as a frame of its own, without a step
    // of the agents: the picture of a frame that was not drawn.
    void redraw();
    // Shows the last frame.
    void present() { backend_->present(*display_); }

    // The last frame drawn, top row first.
    std::optional<Image> screenshot();
    bool saveScreenshot(const std::string& where);
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    Renderer(std::unique_ptr<Display> display, std::unique_ptr<RenderBackend> backend);
    std::unique_ptr<Display> display_;
    std::unique_ptr<RenderBackend> backend_;
    Canvas canvas_;
    FrameTarget frame_;
    TextFieldOverlay fields_;
    Color clear_{0, 0, 0, 1};
    bool inFrame_ = false;
    bool drawing_ = true;
    int lastDrawCalls_ = 0;
};

}  // namespace engine
