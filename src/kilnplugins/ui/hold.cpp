// Hold: a finger resting (within the move slop) for more than half a second
// takes the touch from everybody else. Per-frame updates arrive while the
// finger rests, so it fires on the first frame after that.
#include <memory>

#include "kilnplugins/ui/gestureState.hpp"

namespace velmora::ui {

namespace {
void holdEntry(Node& node, TouchEvent& e, double, double) {
    if (e.overed() || e.exclusive()) return;
    double x0 = e.x, y0 = e.y, t0 = e.time;
    std::weak_ptr<Node> weak = node.weak_from_this();
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = e.addListener([weak, x0, y0, t0, id](const std::string& phase, TouchEvent& ev) {
        if (phase == "up" || ev.overed() || ev.exclusive()) return;
        auto self = weak.lock();
        if (!self || !nodeAlive(*self) || travel(ev, x0, y0) > kMoveSlop) {
            ev.removeListener(*id);  // this touch gives no hold
            return;
        }
        if (ev.time - t0 <= kHoldSeconds) return;
        ev.target = self;
        // A refused capture still reports the hold, and the touch ends there.
        ev.capture([](const std::string&, TouchEvent&) {});
        ev.exclude();
        self->events().evHolded.fire(self->displayNode(), ev);
    });
}
}  // namespace

NodePtr Node::catchHold() {
    auto& g = gestureState();
    if (g.hold) return shared_from_this();
    events();
    g.hold = addListener(holdEntry);
    clearWithNode(*this, [](GestureEvents& e) { e.evHolded.clear(); });
    return shared_from_this();
}

NodePtr Node::stopCatchHold() {
    auto& g = gestureState();
    removeListener(g.hold);
    g.hold = 0;
    return shared_from_this();
}

}  // namespace velmora::ui
