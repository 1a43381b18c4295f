/*
 * Turns the engine's touch input into TouchEvent objects and offers each down to a tree of touch
 * nodes that follows the display tree. The walk goes through roots and children, last added first,
 * and listeners there may capture the touch or listen to it. Moves, frame ticks and the release
 * then go straight to whoever is attached to the event, without another walk. Trees, running
 * touches and hooks share one module state, and the first registration or filter attaches the
 * engine listeners. The last part offers the touch classes to the class system.
 */
#include "kilnplugins/ui/ui.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/hostedClass.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::ui {

namespace {
// Both links are weak, so the map keeps neither side alive, and lookup can tell a dead entry even
// if a new object sits at the same address.
struct Backref {
    std::weak_ptr<const void> display;
    std::weak_ptr<Node> touch;
};
// The roots own the trees: a node holds its children strongly and its parent weakly.
struct State {
    std::vector<NodePtr> roots;
    // A touch stays here until its release or the next down, even when it is over, so later moves
    // still find it and are ignored.
    std::map<int, TouchEventPtr> active;
    // Display node or stage → its touch node; hashed: every widget a build makes is looked up in it.
    std::unordered_map<const void*, Backref> byDisplay;
    // Hooks that run ahead of the nodes: before the walk of a down, before each move or frame
    // update, and before the release.
    engine::Dispatcher<TouchEvent&> preDispatch, preUpdate, preUp;
    bool defaultDisabled = false;
    bool installed = false;
    engine::ListenerId touchId = 0, frameId = 0;
    std::weak_ptr<engine::Agent> frameAgent;

    // A reset removes the trees; the engine's dispatchers it listened to go with the engine's reset.
    ~State() {
        // Walks a copy, because Node::remove erases the root from the list.
        for (auto& r : std::vector<NodePtr>(roots)) r->remove();
    }
};
State& state() { return engine::moduleState<State>(); }

// The hooks run first so that a filter is in place before the first node tries to capture.
void dispatchDown(const TouchEventPtr& ev) {
    auto& s = state();
    s.preDispatch.fire(*ev);
    auto list = s.roots;  // the walk never stops early
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->dispatchTouch(*ev, ev->x, ev->y);
    // With no capturer and no plain listener nobody wants the touch, so it ends here and its later
    // moves do nothing.
    if (!ev->captured() && !ev->listened()) ev->over();
}

void onEngineTouch(const engine::input::TouchEvent& e) {
    using engine::input::TouchPhase;
    if (e.index > 1) return;  // one touch point at a time
    auto& s = state();
    if (e.phase == TouchPhase::Began) {
        // A second down without a release ends the old touch for everyone.
        if (auto old = s.active[e.index]) old->over();
        auto ev = std::make_shared<TouchEvent>();
        ev->index = e.index, ev->x = e.x, ev->y = e.y, ev->time = e.time, ev->type = "down";
        s.active[e.index] = ev;
        dispatchDown(ev);
        return;
    }
    auto it = s.active.find(e.index);
    // The lookup for an old touch at a down can leave a null entry, hence the second test.
    if (it == s.active.end() || !it->second) return;  // a move or release without a down
    TouchEventPtr ev = it->second;
    bool up = e.phase != TouchPhase::Moved;  // a cancelled touch ends as a release
    ev->type = up ? "up" : "move";
    ev->x = e.x, ev->y = e.y;
    // Frame ticks also set the time, so a move counts only when it is clearly later: after a frame
    // at 10.000, a move stamped 10.004 keeps 10.000 and one stamped 10.020 is taken. Time cannot
    // run backwards here, and a move adds no tiny step for a scroll to divide by.
    if (e.time > ev->time + 0.005) ev->time = e.time;
    if (!up) {
        s.preUpdate.fire(*ev);
        ev->update();
        return;
    }
    // Erased before anything fires, so activeTouch already returns null to the listeners of the
    // release.
    s.active.erase(e.index);
    s.preUp.fire(*ev);
    ev->touchUp();
}

// Gives a resting finger its updates; without them a hold would not notice that time passes.
void onFrame(double t) {
    auto& s = state();
    // The copy keeps the loop and the events valid when a listener changes the active touches.
    auto active = s.active;
    for (auto& [index, ev] : active) {
        if (!ev || ev->overed()) continue;
        s.preUpdate.fire(*ev);
        // Set after the hook, which therefore still sees the type and time of the previous update.
        ev->type = "time";
        ev->time = t;
        ev->update();
    }
}

void attach() {
    auto& s = state();
    s.touchId = engine::input::touches().add(onEngineTouch);
    auto root = engine::Engine::get().root();
    s.frameAgent = root;
    s.frameId = root->enterFrame.add([](double t, double) { onFrame(t); });
    s.installed = true;
}

void ensureInstalled() {
    if (!state().installed) attach();
}

NodePtr lookup(const void* key) {
    auto& m = state().byDisplay;
    auto it = m.find(key);
    if (it == m.end()) return nullptr;
    // The key may be the address of a destroyed object, so a dead entry is dropped rather than
    // matched to a newcomer.
    if (it->second.display.expired()) {
        m.erase(it);
        return nullptr;
    }
    return it->second.touch.lock();
}
}  // namespace

struct Access {
    static NodePtr make() { return NodePtr(new Node()); }
    static void setDisplay(Node& n, const engine::Node::Ptr& d, const engine::Stage2D::Ptr& st) {
        n.display_ = d;
        n.stage_ = st;
    }
    static void makeRoot(Node& n, const engine::Agent::Ptr& agent, const engine::Stage2D::Ptr& st, bool content) {
        n.root_ = true;
        n.contentRoot_ = content;
        n.stage_ = st;
        n.agent_ = agent;
        // The node holds the agent, so a strong capture in the agent's listener would form a cycle
        // and keep both alive.
        std::weak_ptr<Node> weak = n.weak_from_this();
        n.destroyId_ = agent->destroyed.add([weak] {
            if (auto self = weak.lock()) self->remove();
        });
    }
};

void revertShape(const ShapePtr& shape) {
    if (shape) shape->negate();
}

// ---- touch events ----

bool TouchEvent::capture(UpdateFn f) {
    // Listeners here may call over(), which refuses the capture; this is how filter works. The
    // caller sets target first, since the filter judges by it.
    evPreCapture.fire();
    if (over_) return false;
    // A later capture replaces the earlier one without telling its function: a hold that captures
    // after a tap leaves the tap without its release, so no tap fires.
    evCapture.clear();
    evCapture.add(std::move(f));
    captured_ = true;
    evCaptured.fire();
    return true;
}

// Leaves the capturer as the one receiver of updates. Plain listeners are dropped without an "up",
// so those that need an ending listen to evExclude.
void TouchEvent::exclude() {
    evUpdate.clear();
    exclusive_ = true;
    evExclude.fire();
}

void TouchEvent::over() {
    captured_ = true;
    if (over_) return;
    // Set before firing, so a listener that calls over() again returns early and evOvered fires
    // once.
    over_ = true;
    evOvered.fire();
}

void TouchEvent::update() {
    if (over_) return;
    evCapture.fire("update", *this);
    // Tested after the capturer ran, because it may have called exclude() just now.
    if (!exclusive_) evUpdate.fire("update", *this);
}

// The capturer reacts to the release before the plain listeners, even if it ended the touch.
void TouchEvent::touchUp() {
    if (over_) return;
    evCapture.fire("up", *this);
    if (!exclusive_) evUpdate.fire("up", *this);
    over();
}

engine::ListenerId TouchEvent::addListener(UpdateFn f) {
    ++listeners_;
    return evUpdate.add(std::move(f));
}

void TouchEvent::removeListener(engine::ListenerId id) {
    // Counts down only when the listener was still there, so a repeated removal does not skew the
    // count behind listened().
    if (evUpdate.remove(id)) --listeners_;
}

engine::Vec2 TouchEvent::localPosition() const {
    auto t = target.lock();
    auto d = t ? t->displayNode() : nullptr;
    auto st = t ? t->stage() : nullptr;
    if (!d || !st) return {x, y};
    return d->stageToLocal(st->screenToWorld({x, y}));
}

// ---- touch nodes ----

bool Node::disabled() const { return disabled_.value_or(state().defaultDisabled); }

bool Node::visibleAndAlive() const {
    if (contentRoot_) return true;
    if (root_) {
        auto st = stage_.lock();
        return st && !st->isRemoved() && st->visible();
    }
    auto d = display_.lock();
    return d && d->alive() && d->visible();
}

// Takes screen coordinates for a root and the parent's coordinates for other nodes. The locks are
// not tested, so visibleAndAlive must have returned true just before.
engine::Vec2 Node::localPoint(double x, double y) const {
    if (contentRoot_) {
        auto p = engine::screen::viewToContent({x, y});
        return {p.x, p.y};
    }
    if (root_) return stage_.lock()->screenToWorld({x, y});
    return display_.lock()->parentToLocal({x, y});
}

// Goes depth first: children get the touch before this node's own listeners, each with the point
// in its own coordinates.
void Node::dispatchTouch(TouchEvent& event, double x, double y) {
    if (event.covered() || removed_ || !visibleAndAlive() || disabled()) return;
    engine::Vec2 p = localPoint(x, y);
    // The scissor cuts off the whole subtree, while a missed shape silences just this node's
    // listeners and cover; children outside the shape can still be hit.
    if (scissor_ && !scissor_->test(p.x, p.y)) return;
    bool hit = shape_ && shape_->test(p.x, p.y);
    // A whole cover takes the touch before the children, so neither they nor this node's listeners
    // hear of it.
    if (hit && cover_ == Cover::whole) {
        event.cover();
        return;
    }
    // A copy, since listeners may add or remove nodes during the walk.
    auto kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        (*it)->dispatchTouch(event, p.x, p.y);
        // A capture stops the remaining siblings but not the ancestors, whose listeners still run;
        // so a parent can watch for a hold while its child has the tap. A cover stops both.
        if (event.captured() || event.covered()) break;
    }
    if (event.covered() || !hit) return;
    if (!event.exclusive()) {
        auto listeners = listeners_;
        for (auto& [id, l] : listeners) l(*this, event, p.x, p.y);
    }
    // Other covers let children and own listeners act first, then shut out everything beneath,
    // including the roots still to come.
    if (cover_ != Cover::none) event.cover();
}

void Node::removeListener(engine::ListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

// Goes from the screen through the stage in one step, so it needs no walk and works at any time;
// without a stage the point comes back unchanged.
engine::Vec2 Node::screenToLocal(double x, double y) const {
    if (contentRoot_) {
        auto p = engine::screen::viewToContent({x, y});
        return {p.x, p.y};
    }
    auto st = stage_.lock();
    if (!st) return {x, y};
    engine::Vec2 world = st->screenToWorld({x, y});
    auto d = display_.lock();
    return d ? d->stageToLocal(world) : world;
}

void Node::addChild(const NodePtr& child) {
    check(child && !child->root_, "ui.Node:addChild needs a node that is no root");
    auto d = child->displayNode();
    auto mine = displayNode();
    // The touch tree must match the display tree, because localPoint converts from the parent's
    // coordinates. A display node without a parent may hang only under the root of its own stage.
    bool belongs = d && ((mine && d->parent() == mine) || (!d->parent() && root_ && d->stage() == stage().get()));
    check(belongs, "ui.Node:addChild: the child's display node belongs elsewhere");
    child->parent_ = weak_from_this();
    children_.push_back(child);
}

void Node::remove() {
    // The parent's list or the roots may hold the last reference, and erasing it would destroy the
    // node in the middle of this call.
    NodePtr keep = shared_from_this();
    auto clearers = std::move(events_);
    events_.clear();
    // Run while the display node is still linked, and from a moved list, so a nested remove does
    // not run them twice.
    for (auto& c : clearers) c();
    listeners_.clear();
    auto& s = state();
    if (auto d = display_.lock()) s.byDisplay.erase(d.get());
    if (root_ && !contentRoot_) {
        if (auto st = stage_.lock()) s.byDisplay.erase(st.get());
    }
    display_.reset();
    if (auto p = parent_.lock()) {
        auto& kids = p->children_;
        kids.erase(std::remove(kids.begin(), kids.end(), keep), kids.end());
    }
    parent_.reset();
    auto kids = std::move(children_);
    children_.clear();
    for (auto& k : kids) {
        // Cut first, so the child does not search the parent's list, which was already emptied.
        k->parent_.reset();
        k->remove();
    }
    if (root_) {
        s.roots.erase(std::remove(s.roots.begin(), s.roots.end(), keep), s.roots.end());
        if (agent_) agent_->destroyed.remove(destroyId_);
        agent_.reset();
        root_ = false;  // a second remove is that of a plain node
    }
    // A walk in progress may still hold this node in its copied list; dispatchTouch turns it away
    // by this flag.
    removed_ = true;
}

// ---- registration ----

NodePtr touchNodeOf(const engine::Node::Ptr& node) { return node ? lookup(node.get()) : nullptr; }

NodePtr registerStage(const engine::Agent::Ptr& agent, const engine::Stage2D::Ptr& stage) {
    ensureInstalled();
    check(agent && stage, "ui.registerNode needs an agent and a stage");
    check(!lookup(stage.get()), "ui.registerNode: the stage has a touch node already");
    auto n = Access::make();
    Access::makeRoot(*n, agent, stage, false);
    state().roots.push_back(n);
    // The aliasing pointer shares the stage's ownership, so the weak link expires together with
    // the stage.
    state().byDisplay[stage.get()] = Backref{std::shared_ptr<const void>(stage, stage.get()), n};
    return n;
}

namespace {
NodePtr getOrRegisterStage(const engine::Agent::Ptr& agent, const engine::Stage2D::Ptr& stage) {
    if (auto n = lookup(stage.get())) return n;
    return registerStage(agent, stage);
}
}  // namespace

NodePtr registerNode(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node) {
    ensureInstalled();
    if (!node) return nullptr;
    engine::Stage2D* raw = node->stage();
    if (!raw) return nullptr;  // not on a stage: not registered
    check(!lookup(node.get()), "ui.registerNode: the display node has a touch node already");
    auto stage = std::static_pointer_cast<engine::Stage2D>(raw->shared_from_this());
    auto parentDisplay = node->parent();
    // Recurses upwards until a registered ancestor or the stage: for a label in an unregistered
    // panel it makes the stage root, then the panel, then the label. The agent matters only when a
    // stage root has to be made, whose life it then bounds.
    NodePtr parent = parentDisplay ? getOrRegisterNode(agent, parentDisplay) : getOrRegisterStage(agent, stage);
    auto n = Access::make();
    Access::setDisplay(*n, node, stage);
    parent->addChild(n);
    state().byDisplay[node.get()] = Backref{std::shared_ptr<const void>(node, node.get()), n};
    return n;
}

NodePtr getOrRegisterNode(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node) {
    if (auto n = touchNodeOf(node)) return n;
    return registerNode(agent, node);
}

// Its root has no stage and no map entry, so each call makes another one. It works in content
// coordinates and counts as visible until removed.
NodePtr registerContent(const engine::Agent::Ptr& agent) {
    ensureInstalled();
    check(bool(agent), "ui.register needs an agent");
    auto n = Access::make();
    Access::makeRoot(*n, agent, nullptr, true);
    state().roots.push_back(n);
    return n;
}

// ---- filters and hooks ----

void FilterHandle::cancel() { state().preDispatch.remove(id_); }

FilterHandle filter(std::set<const Node*> members) {
    ensureInstalled();
    // Hooks each new touch rather than the nodes. A capture by a target outside the members, or
    // without a target, ends the touch. Cancelling affects later downs; a touch already hooked
    // keeps its filter.
    auto id = state().preDispatch.add([members](TouchEvent& e) {
        e.evPreCapture.add([&e, members] {
            auto t = e.target.lock();
            if (!t || !members.count(t.get())) e.over();
        });
    });
    return FilterHandle(id);
}

engine::Dispatcher<TouchEvent&>& preDispatchTouch() { return state().preDispatch; }
engine::Dispatcher<TouchEvent&>& preUpdateTouch() { return state().preUpdate; }
engine::Dispatcher<TouchEvent&>& preTouchUp() { return state().preUp; }
std::vector<NodePtr> roots() { return state().roots; }

TouchEventPtr activeTouch(int index) {
    auto& a = state().active;
    auto it = a.find(index);
    return it == a.end() ? nullptr : it->second;
}

void setDefaultDisabled(bool d) { state().defaultDisabled = d; }

// Touches under way stay in the active map but get no moves, frames or release while detached.
void clearListeners() {
    auto& s = state();
    engine::input::touches().remove(s.touchId);
    if (auto a = s.frameAgent.lock()) a->enterFrame.remove(s.frameId);
    s.installed = true;  // stays detached until resetListeners
}

// Attaches without looking at the installed flag, so it belongs after clearListeners; otherwise
// each input would arrive twice.
void resetListeners() { attach(); }

}  // namespace velmora::ui

// The touch classes as classes of the class system ("ui." + the class name).
namespace velmora::ui {
namespace {
using hosted::Args;
using hosted::number;

std::shared_ptr<Rect> rectArgs(Args a) {
    return std::make_shared<Rect>(number(a, 0), number(a, 1), number(a, 2), number(a, 3));
}
ClassModule nodeClass("ui.Node", "", [] {
    // A touch node of no display node yet; registerNode gives the registered ones.
    return hosted::classOf<Node>({{"", hosted::make<Node>([](Args) { return std::make_shared<Node>(); })}});
});
// An event made here is not in the active map, so the engine's input does not drive it; its maker
// must call update and touchUp.
ClassModule touchEventClass("ui.TouchEvent", "", [] {
    return hosted::classOf<TouchEvent>({
        {"", hosted::make<TouchEvent>([](Args a) {  // (index, x, y, time, type = "down")
             auto e = std::make_shared<TouchEvent>();
             e->index = int(number(a, 0, 1));
             e->x = number(a, 1), e->y = number(a, 2), e->time = number(a, 3);
             e->type = hosted::text(a, 4, "down");
             return e;
         })},
    });
});
ClassModule rectClass("ui.Rect", "", [] {
    return hosted::classOf<Rect>({
        {"", hosted::make<Rect>(rectArgs)},
        {"WithRect", hosted::make<Rect>(rectArgs)},
        {"WithSize", hosted::make<Rect>([](Args a) { return Rect::newWithSize(number(a, 0), number(a, 1)); })},
    });
});
ClassModule circleClass("ui.Circle", "", [] {
    return hosted::classOf<Circle>({
        {"WithRadius", hosted::make<Circle>([](Args a) { return Circle::newWithRadius(number(a, 0)); })},
        {"WithPos", hosted::make<Circle>(
                        [](Args a) { return std::make_shared<Circle>(number(a, 0), number(a, 1), number(a, 2)); })},
    });
});
ClassModule screenMaskClass("ui.ScreenMask", "", [] {
    return hosted::classOf<ScreenMask>(
        {{"", hosted::make<ScreenMask>([](Args) { return std::make_shared<ScreenMask>(); })}});
});
}  // namespace
}  // namespace velmora::ui
