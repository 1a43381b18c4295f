#pragma once
// Touch dispatch: a tree of touch nodes that mirrors the scene graph, one
// root per registered stage. A finger going down walks the trees (roots
// last registered first, children last added first) and offers the touch to
// every node whose hit shape holds the point; a recogniser that wants it
// captures it, and from then on moves, frames and the release go only to the
// capturer and to the touch's own listeners. A cover (a screen or popup
// shown over others) ends the walk for a touch its shape holds: nothing the
// walk would visit after it, what lies beneath it, hears of that touch.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Canvas.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"

namespace velmora::ui {

inline constexpr int kUiVersion = 20001;

// Hit and scissor shapes, in the local coordinates of their node (y downward).
class Shape {
public:
    virtual ~Shape() = default;
    bool test(double x, double y) const { return raw(x, y) != (revert_ != negated_); }
    void setRevert(bool r) { revert_ = r; }
    bool getRevert() const { return revert_; }
    // The one object's test replaced by its negation (revertShape).
    void negate() { negated_ = !negated_; }
    virtual void render(engine::Canvas&, bool = false) const {}

protected:
    virtual bool raw(double x, double y) const = 0;
    bool revert_ = false;
    bool negated_ = false;
};

// Edges count as hits.
class Rect : public Shape {
public:
    Rect(double x, double y, double w, double h) : left(x), top(y), right(x + w), bottom(y + h) {}
    static std::shared_ptr<Rect> newWithSize(double w, double h) {
        return std::make_shared<Rect>(-w / 2, -h / 2, w, h);
    }
    double left, top, right, bottom;
    void render(engine::Canvas& c, bool = false) const override { c.drawRect(left, top, right, bottom); }

protected:
    bool raw(double x, double y) const override { return left <= x && x <= right && top <= y && y <= bottom; }
};

// Points on the circle do not count.
class Circle : public Shape {
public:
    Circle(double x, double y, double r) : cx(x), cy(y), radius(r), squared(r * r) {}
    static std::shared_ptr<Circle> newWithRadius(double r) { return std::make_shared<Circle>(0, 0, r); }
    double cx, cy, radius, squared;
    void render(engine::Canvas& c, bool filled = false) const override {
        if (filled)
            c.fillCircle(cx, cy, radius);
        else
            c.drawCircle(cx, cy, radius);
    }

protected:
    bool raw(double x, double y) const override { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < squared; }
};

// Always a hit.
class ScreenMask : public Shape {
protected:
    bool raw(double, double) const override { return true; }
};

using ShapePtr = std::shared_ptr<Shape>;
void revertShape(const ShapePtr& shape);

class Node;
class TouchEvent;
using NodePtr = std::shared_ptr<Node>;
// Defined by the gesture modules (gestures.hpp).
class DragEvent;
struct GestureEvents;
struct GestureState;
struct ScrollArgs;
using TapFn = std::function<void(const engine::Node::Ptr& display, TouchEvent& event)>;

class TouchEvent : public std::enable_shared_from_this<TouchEvent> {
public:
    int index = 1;
    double x = 0, y = 0;  // screen (view) position
    double time = 0;
    std::string type;  // "down", "move", "up", "time"
    std::weak_ptr<Node> target;

    using UpdateFn = std::function<void(const std::string& phase, TouchEvent& event)>;
    engine::Dispatcher<const std::string&, TouchEvent&> evCapture;  // the capturer alone
    engine::Dispatcher<const std::string&, TouchEvent&> evUpdate;   // plain listeners
    engine::Dispatcher<> evPreCapture, evExclude, evCaptured, evOvered;

    // Refused (false) when the touch is over, also after evPreCapture made it so.
    bool capture(UpdateFn f);
    void exclude();
    void over();
    void update();
    void touchUp();
    engine::ListenerId addListener(UpdateFn f);
    void removeListener(engine::ListenerId id);
    bool captured() const { return captured_; }
    bool exclusive() const { return exclusive_; }
    bool overed() const { return over_; }
    bool listened() const { return listeners_ > 0; }
    // A cover took the touch at the down: no node visited after it was offered it.
    bool covered() const { return covered_; }
    void cover() { covered_ = true; }
    // In the target's display-node coordinates; the screen position without one.
    engine::Vec2 localPosition() const;

private:
    bool captured_ = false, exclusive_ = false, over_ = false, covered_ = false;
    int listeners_ = 0;
};
using TouchEventPtr = std::shared_ptr<TouchEvent>;

// A recogniser's entry: (node, event, local x, local y).
using Recogniser = std::function<void(Node& node, TouchEvent& event, double x, double y)>;

// How a node covers what lies beneath it, for the points its hit shape holds.
enum class Cover {
    none,
    beneath,  // its own subtree and listeners have the touch first, nothing after it
    whole,    // nobody has it, its own subtree neither (a layer that is closing)
};

class Node : public std::enable_shared_from_this<Node> {
public:
    virtual ~Node() = default;

    NodePtr withShape(ShapePtr s) {
        shape_ = std::move(s);
        return shared_from_this();
    }
    NodePtr withScissor(ShapePtr s) {
        scissor_ = std::move(s);
        return shared_from_this();
    }
    NodePtr withCover(Cover c = Cover::beneath) {
        cover_ = c;
        return shared_from_this();
    }
    Cover cover() const { return cover_; }
    const ShapePtr& shape() const { return shape_; }
    void addChild(const NodePtr& child);
    engine::ListenerId addListener(Recogniser r) {
        listeners_.push_back({++lastListener_, std::move(r)});
        return lastListener_;
    }
    void removeListener(engine::ListenerId id);
    // Runs when the node is removed: clears a recogniser's dispatchers, stops its frame work.
    void addEvents(std::function<void()> clearer) { events_.push_back(std::move(clearer)); }
    void dispatchTouch(TouchEvent& event, double x, double y);
    void disable() { disabled_ = true; }
    void enable() { disabled_ = false; }
    bool disabled() const;
    void remove();
    bool removed() const { return removed_; }

    engine::Node::Ptr displayNode() const { return display_.lock(); }
    engine::Stage2D::Ptr stage() const { return stage_.lock(); }
    NodePtr parent() const { return parent_.lock(); }
    const std::vector<NodePtr>& children() const { return children_; }
    bool isRoot() const { return root_; }
    // A root made by registerContent: it stands for no display node.
    bool isContentRoot() const { return contentRoot_; }
    // A screen position in the local coordinates of the display node (of the
    // stage's world for a root, content coordinates for a root of none).
    engine::Vec2 screenToLocal(double x, double y) const;

    // Gestures, each defined by its own module: tap, hold, drag, drop, touch,
    // scroll. A second catch of a recogniser the node has does nothing (the
    // scroll reconfigures); a stop on a node without it does nothing.
    NodePtr catchTap(TapFn f = nullptr);
    NodePtr stopCatchTap();
    NodePtr catchHold();
    NodePtr stopCatchHold();
    NodePtr catchDrag();
    NodePtr stopCatchDrag();
    NodePtr catchDrop();
    NodePtr stopcatchDrop();
    NodePtr catchTouch();
    NodePtr stopCatchTouch();
    NodePtr catchScroll(const ScrollArgs& args);
    NodePtr stopCatchScroll();
    NodePtr setScrollPosition(double value);
    // Glides at constant speed to the pin numbered `page` (from 1).
    NodePtr scrollTo(const engine::Agent::Ptr& agent, int page, double speed);
    bool isScrolling() const;
    // Offers a drag payload to this subtree.
    void dispatchDrop(DragEvent& payload, double x, double y);
    // The recognisers' dispatchers, shared with the display node.
    GestureEvents& events();
    GestureState& gestureState();
    GestureState* gestures() const { return gestures_.get(); }

private:
    friend struct Access;
    bool visibleAndAlive() const;
    engine::Vec2 localPoint(double x, double y) const;

    std::weak_ptr<engine::Node> display_;
    std::weak_ptr<engine::Stage2D> stage_;
    bool root_ = false, contentRoot_ = false, removed_ = false;
    std::weak_ptr<Node> parent_;
    std::vector<NodePtr> children_;
    ShapePtr shape_, scissor_;
    Cover cover_ = Cover::none;
    std::vector<std::pair<engine::ListenerId, Recogniser>> listeners_;
    engine::ListenerId lastListener_ = 0;
    std::shared_ptr<GestureState> gestures_;
    std::vector<std::function<void()>> events_;
    std::optional<bool> disabled_;
    engine::Agent::Ptr agent_;
    engine::ListenerId destroyId_ = 0;
};

// The node of a stage: a root, removed with the agent.
NodePtr registerStage(const engine::Agent::Ptr& agent, const engine::Stage2D::Ptr& stage);
// A node of a stage: a child of its parent's touch node (registered on the way).
NodePtr registerNode(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node);
NodePtr getOrRegisterNode(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node);
// A root standing for no display node: always visible and alive, in content coordinates.
NodePtr registerContent(const engine::Agent::Ptr& agent);
// The display node's touch node, if any.
NodePtr touchNodeOf(const engine::Node::Ptr& node);

// Only members of the set may capture touches that go down while it is installed.
class FilterHandle {
public:
    explicit FilterHandle(engine::ListenerId id) : id_(id) {}
    void cancel();

private:
    engine::ListenerId id_;
};
FilterHandle filter(std::set<const Node*> members);

engine::Dispatcher<TouchEvent&>& preDispatchTouch();
engine::Dispatcher<TouchEvent&>& preUpdateTouch();
engine::Dispatcher<TouchEvent&>& preTouchUp();
std::vector<NodePtr> roots();
// The touch event of an index while its finger is down.
TouchEventPtr activeTouch(int index);
// The shared default of nodes that never set their own flag (on while a fling runs).
void setDefaultDisabled(bool d);

// Detach and attach again the engine touch listener and the per-frame update.
void clearListeners();
void resetListeners();

}  // namespace velmora::ui
