// Drop targets: a drag's payload walks the trees like a down does; a target
// whose shape holds the point captures it and reacts, and an ancestor that
// does not hold the point releases it for the next root.
#include "kilnplugins/ui/gestureState.hpp"

namespace velmora::ui {

void Node::dispatchDrop(DragEvent& payload, double x, double y) {
    NodePtr keep = shared_from_this();
    if (payload.covered || removed_ || !visibleAndAlive() || disabled()) return;
    engine::Vec2 p = localPoint(x, y);
    if (scissor_ && !scissor_->test(p.x, p.y)) return;
    bool hit = shape_ && shape_->test(p.x, p.y);
    if (hit && cover_ == Cover::whole) {
        payload.covered = true;
        return;
    }
    auto kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        (*it)->dispatchDrop(payload, p.x, p.y);
        if (payload.captured() || payload.covered) break;
    }
    if (payload.covered) return;
    if (hit && cover_ != Cover::none) payload.covered = true;
    auto& g = gestureState();
    if (hit) {
        if (!g.dropTarget) return;
        payload.target = keep;
        payload.capture([](const std::string&, DragEvent&) {});
        auto& ev = events();
        if (payload.type == "dragOver") {
            g.hovered = false;
            ev.evDropOverEnd.fire(*this, payload);
            ev.evDropped.fire(*this, payload);
        } else if (g.hovered) {
            ev.evDropOverring.fire(*this, payload);
        } else {
            g.hovered = true;
            ev.evDropOverBegin.fire(*this, payload);
        }
        return;
    }
    if (g.hovered && g.dropTarget) {
        g.hovered = false;
        events().evDropOverEnd.fire(*this, payload);
    }
    payload.uncapture();
}

NodePtr Node::catchDrop() {
    events();
    gestureState().dropTarget = true;
    return shared_from_this();
}

// A target stopped while hovered hears nothing more of that drag.
NodePtr Node::stopcatchDrop() {
    gestureState().dropTarget = false;
    return shared_from_this();
}

}  // namespace velmora::ui
