// Drag: more than the move slop of travel takes the touch from everybody
// else; each update then carries a payload to the drop targets of all roots.
#include <memory>

#include "kilnplugins/ui/gestureState.hpp"

namespace velmora::ui {

namespace {
// One payload serves the whole drag, so the covered mark of the previous update is cleared first.
// Roots are asked from the last to the first; once one is covered, the others return at once from
// dispatchDrop.
void offerToRoots(DragEvent& payload) {
    payload.covered = false;
    auto list = roots();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->dispatchDrop(payload, payload.x, payload.y);
}

void carry(DragEvent& payload, const TouchEvent& e, const NodePtr& from, const char* type) {
    payload.x = e.x, payload.y = e.y, payload.time = e.time;
    payload.from = from;
    payload.type = type;
    offerToRoots(payload);
}

void beginDrag(const NodePtr& self, TouchEvent& e) {
    e.target = self;
    // Shared by all updates of this drag, so what a target did to the payload carries over to the
    // next one.
    auto payload = std::make_shared<DragEvent>(e);
    std::weak_ptr<Node> weak = self;
    e.capture([weak, payload](const std::string& phase, TouchEvent& ev) {
        auto node = weak.lock();
        if (!node || !nodeAlive(*node)) {
            ev.over();  // the dragged node is gone: the drag ends here
            return;
        }
        auto& events = node->events();
        if (phase == "up") {
            // The source hears the end before the drop targets do; the payload is closed only
            // after they have seen "dragOver".
            events.evDragEnd.fire(node->displayNode(), ev);
            carry(*payload, ev, node, "dragOver");
            payload->over();
            ev.over();
            return;
        }
        events.evDragging.fire(node->displayNode(), ev);
        carry(*payload, ev, node, "dragging");
    });
    e.exclude();
    self->events().evDragBegin.fire(self->displayNode(), e);
}

void dragEntry(Node& node, TouchEvent& e, double, double) {
    if (e.overed() || e.exclusive()) return;
    // Travel is measured from the point of the down, as the sum of both axes: 3 across and 4 down
    // count as 7.
    double x0 = e.x, y0 = e.y;
    std::weak_ptr<Node> weak = node.weak_from_this();
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = e.addListener([weak, x0, y0, id](const std::string& phase, TouchEvent& ev) {
        if (phase == "up" || ev.overed() || ev.exclusive()) return;
        auto self = weak.lock();
        if (!self || !nodeAlive(*self)) {
            ev.removeListener(*id);
            return;
        }
        if (travel(ev, x0, y0) > kMoveSlop) beginDrag(self, ev);
    });
}
}  // namespace

NodePtr Node::catchDrag() {
    auto& g = gestureState();
    if (g.drag) return shared_from_this();
    // Creates the dispatchers before clearWithNode, which takes a weak pointer to them and would
    // otherwise have nothing to clear.
    events();
    g.drag = addListener(dragEntry);
    clearWithNode(*this, [](GestureEvents& e) {
        e.evDragBegin.clear();
        e.evDragging.clear();
        e.evDragEnd.clear();
    });
    return shared_from_this();
}

NodePtr Node::stopCatchDrag() {
    auto& g = gestureState();
    removeListener(g.drag);
    // Zero marks the recogniser as off, so a later catchDrag adds its entry again.
    g.drag = 0;
    return shared_from_this();
}

}  // namespace velmora::ui
