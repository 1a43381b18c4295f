#pragma once
// Stages: the drawables of the frame's stage list. A 2D stage holds a tree of
// nodes seen through its camera; a background-colour stage fills the view.
// Stages are callable: the stage list calls each one once per frame, and
// they draw onto the frame the renderer has begun (nothing when none has).

#include <functional>
#include <memory>
#include <optional>

#include "engine/Canvas.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Node.hpp"

namespace engine {

// The frame being drawn: set by the renderer between beginning and ending a frame.
struct FrameTarget {
    Canvas* canvas = nullptr;
    int width = 0, height = 0;  // view pixels
};
FrameTarget* currentFrame();
void setCurrentFrame(FrameTarget* frame);

class Stage : public std::enable_shared_from_this<Stage> {
public:
    using Ptr = std::shared_ptr<Stage>;
    virtual ~Stage() = default;

    void operator()() {
        if (auto* f = currentFrame(); f && f->canvas && visible_ && !removed_) draw(*f);
    }

    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    bool visible() const { return visible_; }

    // Red, green, blue and alpha factors applied to everything the stage draws.
    void setMaskColor(Color c) { mask_ = c; }
    Color maskColor() const { return mask_; }
    void setAlpha(double a) { mask_.a = float(a); }
    double alpha() const { return mask_.a; }
    void setBrightness(double v) { mask_.r = mask_.g = mask_.b = float(v); }

    // Ends the stage: it draws no more, and `removed` fires so that the stage list drops it.
    virtual void remove();
    bool isRemoved() const { return removed_; }
    Dispatcher<> removed;

protected:
    virtual void draw(FrameTarget& frame) = 0;
    Color mask_;

private:
    bool visible_ = true;
    bool removed_ = false;
};

// World coordinates are content coordinates seen through the camera:
// content = (world − position) × zoom.
struct Camera {
    double x = 0, y = 0, zoom = 1;
};

class Stage2D : public Stage {
public:
    using Ptr = std::shared_ptr<Stage2D>;
    static Ptr create();
    ~Stage2D() override;

    void addChild(const Node::Ptr& node) { root_->addChild(node); }
    void insertChild(const Node::Ptr& node, const Node::Ptr& before) { root_->insertChild(node, before); }
    void removeChild(const Node::Ptr& node) { root_->removeChild(node); }
    // A new empty node on this stage.
    Node::Ptr newNode();
    const std::vector<Node::Ptr>& children() const { return root_->children(); }

    Camera& camera() { return camera_; }
    // The texture wrapping of everything on the stage that sets none of its own.
    void setSampler(std::optional<Sampler> s) { root_->setSampler(s); }
    const std::optional<Sampler>& sampler() const { return root_->sampler(); }
    Affine worldToScreenTransform() const;
    Vec2 worldToScreen(Vec2 world) const { return worldToScreenTransform().apply(world); }
    Vec2 screenToWorld(Vec2 screen) const { return worldToScreenTransform().inverse().apply(screen); }

    void remove() override;

protected:
    Stage2D();
    void draw(FrameTarget& frame) override;

private:
    Node::Ptr root_;
    Camera camera_;
};

// Called with every 2D stage as it is made, before anyone draws on it; a
// content adapter sets its camera and sampler so. Engine state: a reset
// removes it, and an empty hook removes it too.
void setNewStage2DHook(std::function<void(Stage2D&)> hook);

class BgColorStage : public Stage {
public:
    using Ptr = std::shared_ptr<BgColorStage>;
    static Ptr create(double r = 0, double g = 0, double b = 0) {
        auto s = Ptr(new BgColorStage());
        s->setColor(r, g, b);
        return s;
    }
    void setColor(double r, double g, double b) { color_ = {float(r), float(g), float(b), 1}; }
    Color color() const { return color_; }

protected:
    BgColorStage() = default;
    void draw(FrameTarget& frame) override;

private:
    Color color_{0, 0, 0, 1};
};

}  // namespace engine
