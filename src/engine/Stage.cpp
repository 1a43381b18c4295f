/*
 * Draws stages onto the current frame and handles their creation and removal. The renderer's frame
 * pointer sits in one static slot, which the stage call operator reads before it reaches draw.
 * Both draw methods start from a default canvas state and put the caller's back afterwards.
 */
#include "engine/Stage.hpp"

#include "engine/Engine.hpp"
#include "engine/Screen.hpp"

namespace engine {

namespace {
FrameTarget*& frameSlot() {
    static FrameTarget* f = nullptr;
    return f;
}
struct NewStageHook {
    std::function<void(Stage2D&)> hook;
};
}  // namespace

void setNewStage2DHook(std::function<void(Stage2D&)> hook) { moduleState<NewStageHook>().hook = std::move(hook); }

FrameTarget* currentFrame() { return frameSlot(); }
void setCurrentFrame(FrameTarget* frame) { frameSlot() = frame; }

void Stage::remove() {
    if (removed_) return;
    // Set before firing, so a listener that calls remove again returns at once.
    removed_ = true;
    removed.fire();
    removed.clear();
}

Stage2D::Stage2D() : root_(Node::create()) {
    root_->isStageRoot_ = true;
    root_->stage_ = this;
}

Stage2D::~Stage2D() { root_->end(); }

Stage2D::Ptr Stage2D::create() {
    auto s = Ptr(new Stage2D());
    if (const auto& hook = moduleState<NewStageHook>().hook) hook(*s);
    return s;
}

Node::Ptr Stage2D::newNode() {
    auto n = Node::create();
    root_->addChild(n);
    return n;
}

Affine Stage2D::worldToScreenTransform() const {
    // The rightmost factor applies first: with camera x 10 and zoom 2, world x 15 becomes content
    // x 10, then goes to the screen.
    return screen::contentToScreenTransform() * Affine::scaling(camera_.zoom, camera_.zoom) *
           Affine::translation(-camera_.x, -camera_.y);
}

void Stage2D::remove() {
    root_->end();
    Stage::remove();
}

void Stage2D::draw(FrameTarget& frame) {
    Canvas& c = *frame.canvas;
    DrawState saved = c.state();
    c.state() = DrawState{};
    root_->render(c, worldToScreenTransform(), mask_);
    c.state() = saved;
}

void BgColorStage::draw(FrameTarget& frame) {
    Canvas& c = *frame.canvas;
    DrawState saved = c.state();
    c.state() = DrawState{};
    c.state().blend = BlendMode{1, 0};  // replaces what is below
    // With the identity matrix the rectangle is measured in view pixels, whatever the camera of
    // other stages.
    c.setMatrix({});
    c.setNodeColor(mask_);
    c.saveColor();
    c.setColor(color_);
    c.fillRect(0, 0, frame.width, frame.height);
    c.restoreColor();
    c.state() = saved;
}

}  // namespace engine
