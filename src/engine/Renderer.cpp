/*
 * Ties one display and one backend to the engine's frames. open picks the backend, the constructor
 * makes the object current and hooks beginFrame and endFrame into the engine, and the destructor
 * undoes both. Between the hooks frame_ is the target for drawing, and inFrame_ records that it
 * was set, so endFrame does nothing after a skipped begin.
 */
#include "engine/Renderer.hpp"

#include <cstdlib>
#include <cstring>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "engine/SoftwareBackend.hpp"

namespace engine {

namespace {
Renderer*& currentSlot() {
    static Renderer* r = nullptr;
    return r;
}
}  // namespace

Renderer* Renderer::current() { return currentSlot(); }

std::unique_ptr<Renderer> Renderer::open(std::unique_ptr<Display> display, BackendChoice choice) {
    if (!display) return nullptr;
    if (currentSlot()) {
        log::print("renderer: one is open already");
        return nullptr;
    }
    const char* asked = std::getenv("VELMORA_RENDERER");
    // The variable can only force software; any other value leaves the caller's choice as it was.
    if (asked && std::strcmp(asked, "software") == 0) choice = BackendChoice::Software;
    std::unique_ptr<RenderBackend> backend;
    if (choice == BackendChoice::Software) {
        log::print("renderer: software backend, as asked");
    } else if (!display->glLoader()) {
        log::print(std::string("renderer: the ") + display->name() + " display has no GL; software backend");
    } else {
        backend = makeGLBackend(display->glLoader());
        if (backend)
            log::print("renderer: GL backend");
        else
            log::print("renderer: the GL backend cannot be made; software backend");
    }
    // Still empty here when software was asked for, the display has no GL, or making the GL
    // backend failed.
    if (!backend) backend = makeSoftwareBackend();
    return std::unique_ptr<Renderer>(new Renderer(std::move(display), std::move(backend)));
}

std::unique_ptr<Renderer> Renderer::openHeadless(int width, int height) {
    return open(openOffscreenDisplay(DisplayOptions{width, height, "Velmora"}));
}

// canvas_ takes the raw backend pointer, so backend_ must stay declared before it.
Renderer::Renderer(std::unique_ptr<Display> display, std::unique_ptr<RenderBackend> backend)
    : display_(std::move(display)), backend_(std::move(backend)), canvas_(backend_.get()) {
    currentSlot() = this;
    screen::setViewSize({static_cast<double>(display_->width()), static_cast<double>(display_->height())});
    Engine::get().setRenderHooks([this] { beginFrame(); }, [this] { endFrame(); });
}

Renderer::~Renderer() {
    // The hooks capture this, so they must not outlive the object.
    Engine::get().setRenderHooks(nullptr, nullptr);
    if (currentFrame() == &frame_) setCurrentFrame(nullptr);
    currentSlot() = nullptr;
    backend_.reset();  // before the display drops the GL context
}

void Renderer::beginFrame() {
    if (!drawing_) return;
    frame_ = FrameTarget{&canvas_, display_->width(), display_->height()};
    // Without this reset, a transform or draw state left by the previous frame would carry over.
    canvas_.setMatrix({});
    canvas_.state() = DrawState{};
    backend_->beginFrame(frame_.width, frame_.height, clear_);
    setCurrentFrame(&frame_);
    inFrame_ = true;
}

void Renderer::endFrame() {
    // Testing inFrame_ instead of drawing_ lets a begun frame end even if drawing was switched off
    // meanwhile.
    if (!inFrame_) return;
    fields_.draw(canvas_);  // native views lie over the game
    backend_->endFrame();
    lastDrawCalls_ = backend_->drawCalls();
    setCurrentFrame(nullptr);
    inFrame_ = false;
}

void Renderer::redraw() {
    bool was = drawing_;
    // beginFrame returns early while drawing_ is false, so it is forced on for this frame and then
    // restored.
    drawing_ = true;
    beginFrame();
    if (const auto& draw = Engine::get().drawHook()) draw();
    endFrame();
    drawing_ = was;
}

std::optional<Image> Renderer::screenshot() { return backend_->readPixels(); }

bool Renderer::saveScreenshot(const std::string& where) {
    auto img = screenshot();
    if (!img) return false;
    return image::writePng(*img, where);
}

}  // namespace engine
