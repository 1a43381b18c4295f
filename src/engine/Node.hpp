#pragma once
// Scene-graph nodes: a tree under a stage, each with its transform, colour,
// visibility, effects and at most one presentation. Hold nodes weakly
// (std::weak_ptr) from per-frame work, so that it stops when a node is gone.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Canvas.hpp"
#include "engine/Geometry.hpp"

namespace engine {

class Node;
class Stage2D;

// Something a node shows, drawn every frame in the node's local coordinates.
class Presentation {
public:
    virtual ~Presentation() = default;
    virtual void draw(Canvas& canvas, Node& node) = 0;
};

// A presentation made of a function.
class DrawFunction : public Presentation {
public:
    explicit DrawFunction(std::function<void(Canvas&)> fn) : fn_(std::move(fn)) {}
    void draw(Canvas& canvas, Node&) override {
        if (fn_) fn_(canvas);
    }

private:
    std::function<void(Canvas&)> fn_;
};

class Node : public std::enable_shared_from_this<Node> {
public:
    using Ptr = std::shared_ptr<Node>;
    using Weak = std::weak_ptr<Node>;

    static Ptr create() { return Ptr(new Node()); }
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Tree. A node has one parent; adding it elsewhere moves it.
    void addChild(const Ptr& child);
    // Before `before`, or last when `before` is not a child.
    void insertChild(const Ptr& child, const Ptr& before);
    void removeChild(const Ptr& child);
    // Detaches from the parent and ends the node and its subtree (alive() turns false).
    void remove();
    // False after remove() of the node or of an ancestor, or of its stage.
    bool alive() const;
    // The parent node; none for a node directly on a stage.
    Ptr parent() const;
    Stage2D* stage() const;
    const std::vector<Ptr>& children() const { return children_; }
    // Children in drawing order: by z, equal z in the order of adding.
    const std::vector<Ptr>& sortedChildren();

    void setPosition(double x, double y) { x_ = x, y_ = y; }
    Vec2 position() const { return {x_, y_}; }
    void setZ(double z);
    double z() const { return z_; }
    void setScale(double s) { sx_ = sy_ = s; }
    void setScale(double sx, double sy) { sx_ = sx, sy_ = sy; }
    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }
    void setRotation(double radians) { rot_ = radians; }
    double rotation() const { return rot_; }
    void setAnchor(double ax, double ay) { anchor_ = {ax, ay}; }
    Vec2 anchor() const { return anchor_; }

    void setAlpha(double a) { mask_.a = float(a); }
    double alpha() const { return mask_.a; }
    // Red, green, blue and alpha factors; red, green and blue above 1 brighten.
    void setMaskColor(Color c) { mask_ = c; }
    Color maskColor() const { return mask_; }
    // Sets red, green and blue of the mask colour to v, keeping alpha.
    void setBrightness(double v) { mask_.r = mask_.g = mask_.b = float(v); }

    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    void setVisible(bool v) { visible_ = v; }
    bool visible() const { return visible_; }

    void setPresentation(std::shared_ptr<Presentation> p) { presentation_ = std::move(p); }
    const std::shared_ptr<Presentation>& presentation() const { return presentation_; }

    // Effects, inherited by the subtree.
    void setBlend(std::optional<BlendMode> b) { blend_ = b; }
    const std::optional<BlendMode>& blend() const { return blend_; }
    // Each scissor clips the subtree to its rectangle in local coordinates; nested ones intersect.
    void addScissor(Rect local) { setScissor(nullptr, local); }
    // The scissor of `owner` (a timeline key, a widget): set again, it replaces that
    // owner's rectangle in place instead of adding one more. A null owner always adds.
    void setScissor(const void* owner, Rect local);
    void clearScissors() { scissors_.clear(), scissorOwners_.clear(); }
    const std::vector<Rect>& scissors() const { return scissors_; }
    void setSampler(std::optional<Sampler> s) { sampler_ = s; }
    const std::optional<Sampler>& sampler() const { return sampler_; }
    void setGrey(bool g) { grey_ = g; }
    bool grey() const { return grey_; }

    // Point conversions.
    Affine localTransform() const;
    // Local to stage (world) coordinates.
    Affine stageTransform() const;
    Vec2 localToParent(Vec2 p) const { return localTransform().apply(p); }
    Vec2 parentToLocal(Vec2 p) const { return localTransform().inverse().apply(p); }
    Vec2 localToStage(Vec2 p) const { return stageTransform().apply(p); }
    Vec2 stageToLocal(Vec2 p) const { return stageTransform().inverse().apply(p); }

    // Draws the subtree; `parentMatrix` maps the parent's coordinates to the screen.
    void render(Canvas& canvas, const Affine& parentMatrix, Color parentColor);

protected:
    Node() = default;

private:
    friend class Stage2D;
    void detach();
    void end();

    std::weak_ptr<Node> parent_;
    Stage2D* stage_ = nullptr;  // set for a stage's own root node
    bool isStageRoot_ = false;
    bool removed_ = false;
    std::vector<Ptr> children_;
    std::vector<Ptr> sorted_;
    bool sortDirty_ = true;
    double x_ = 0, y_ = 0, z_ = 0, sx_ = 1, sy_ = 1, rot_ = 0;
    Vec2 anchor_;
    Color mask_;
    bool visible_ = true;
    std::shared_ptr<Presentation> presentation_;
    std::optional<BlendMode> blend_;
    std::vector<Rect> scissors_;
    std::vector<const void*> scissorOwners_;  // beside scissors_
    std::optional<Sampler> sampler_;
    bool grey_ = false;
};

}  // namespace engine
