// Tap: takes the touch at the down and fires at the release, wherever the
// finger is then, unless a hold or a drag took the touch away.
#include "kilnplugins/ui/gestureState.hpp"

namespace velmora::ui {

namespace {
void tapEntry(Node& node, TouchEvent& e, double, double) {
    if (e.captured() || e.overed()) return;  // the deepest tap node on the path wins
    std::weak_ptr<Node> weak = node.weak_from_this();
    e.target = weak;
    e.capture([weak](const std::string& phase, TouchEvent& ev) {
        if (phase != "up") return;
        ev.over();
        auto self = weak.lock();
        if (self && nodeAlive(*self)) self->events().evTapped.fire(self->displayNode(), ev);
    });
}
}  // namespace

NodePtr Node::catchTap(TapFn f) {
    auto& g = gestureState();
    if (g.tap) return shared_from_this();
    auto& ev = events();
    g.tap = addListener(tapEntry);
    clearWithNode(*this, [](GestureEvents& e) { e.evTapped.clear(); });
    if (f) ev.evTapped.add(std::move(f));
    return shared_from_this();
}

NodePtr Node::stopCatchTap() {
    auto& g = gestureState();
    removeListener(g.tap);
    g.tap = 0;
    return shared_from_this();
}

}  // namespace velmora::ui
