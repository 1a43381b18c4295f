/*
 * Keeps the gesture dispatchers of display nodes and carries the state of a drag payload. Touch
 * nodes reach their dispatchers through events(), which looks them up by display object and caches
 * them, so two touch nodes of one display node share a set. A payload is captured, updated and
 * released until over() closes it for good.
 */
#include "kilnplugins/ui/gestures.hpp"

#include <algorithm>
#include <map>

#include "engine/Engine.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/gestureState.hpp"

namespace velmora::ui {

namespace {
// The dispatchers "on the display node": kept by the node's address while it
// lives, so a later touch node of the same display node finds them again.
struct Entry {
    // Watches the display object without owning it; once expired, the entry is stale.
    std::weak_ptr<const void> life;
    std::shared_ptr<GestureEvents> events;
};
struct State {
    std::map<const void*, Entry> byDisplay;
    // The size at which eventsFor next looks for stale entries.
    std::size_t sweepAt = 64;
};
State& state() { return engine::moduleState<State>(); }

std::shared_ptr<GestureEvents> eventsFor(const void* key, std::weak_ptr<const void> life) {
    auto& s = state();
    auto it = s.byDisplay.find(key);
    // The life check matters because a new object may get the address of a dead one; without it,
    // it would inherit foreign handlers.
    if (it != s.byDisplay.end() && !it->second.life.expired()) return it->second.events;
    if (s.byDisplay.size() >= s.sweepAt) {
        std::erase_if(s.byDisplay, [](const auto& kv) { return kv.second.life.expired(); });
        // Sweeping waits until the map has doubled: 50 survivors set the mark to 100, 20 leave it
        // at 64.
        s.sweepAt = std::max<std::size_t>(64, s.byDisplay.size() * 2);
    }
    auto ev = std::make_shared<GestureEvents>();
    s.byDisplay[key] = Entry{std::move(life), ev};
    return ev;
}
}  // namespace

// The map owns the result, so the reference should not be kept beyond the display node's life.
GestureEvents& gestureEvents(const engine::Node::Ptr& display) {
    check(bool(display), "ui.gestureEvents needs a display node");
    return *eventsFor(display.get(), std::shared_ptr<const void>(display, display.get()));
}

GestureState& Node::gestureState() {
    if (!gestures_) gestures_ = std::make_shared<GestureState>();
    return *gestures_;
}

GestureEvents& Node::events() {
    auto& g = gestureState();
    if (g.events) return *g.events;
    if (auto d = displayNode()) {
        g.events = eventsFor(d.get(), std::shared_ptr<const void>(d, d.get()));
    } else if (auto st = stage(); st && isRoot()) {
        g.events = eventsFor(st.get(), std::shared_ptr<const void>(st, st.get()));
    } else {
        g.events = std::make_shared<GestureEvents>();  // a root of no display node
    }
    return *g.events;
}

void clearWithNode(Node& node, void (*clear)(GestureEvents&)) {
    // Call events() first, or this pointer is empty. The dispatchers can outlive the touch node,
    // so its handlers are cleared when it is removed.
    std::weak_ptr<GestureEvents> ev = node.gestureState().events;
    node.addEvents([ev, clear] {
        if (auto e = ev.lock()) clear(*e);
    });
}

// ---- drag payload ----

DragEvent::DragEvent(const TouchEvent& touch) : index(touch.index), x(touch.x), y(touch.y), time(touch.time) {}

bool DragEvent::capture(UpdateFn f) {
    // Fired before the test, as a listener may end the drag here and so refuse the capture.
    evPreCapture.fire();
    if (over_) return false;
    // One capturer at a time: the latest replaces the one before.
    evCapture.clear();
    evCapture.add(std::move(f));
    captured_ = true;
    evCaptured.fire();
    return true;
}

void DragEvent::uncapture() {
    if (over_) return;
    evCapture.clear();
    captured_ = false;
}

void DragEvent::over() {
    // Set even on a repeated call, so a finished payload counts as captured; uncapture() can't
    // undo it.
    captured_ = true;
    if (over_) return;
    over_ = true;
    evOvered.fire();
}

void DragEvent::update() {
    if (!over_) evCapture.fire("update", *this);
}

void DragEvent::touchUp() {
    if (over_) return;
    evCapture.fire("up", *this);
    over();
}

engine::ListenerId DragEvent::addListener(std::function<void()> f) {
    ++listeners_;
    return evUpdate.add(std::move(f));
}

void DragEvent::removeListener(engine::ListenerId id) {
    // Counts down only if the id was really there, so removing twice keeps the count right.
    if (evUpdate.remove(id)) --listeners_;
}

engine::Vec2 DragEvent::localPosition() const {
    auto t = target.lock();
    // Without a live target the screen position is returned unchanged.
    if (!t || !t->displayNode()) return {x, y};
    return t->screenToLocal(x, y);
}

}  // namespace velmora::ui
