// Raw touch: down, every move and frame while the finger is down, and up.
// Its plain listener keeps alive a touch that nobody captured.
#include "kilnplugins/ui/gestureState.hpp"

namespace velmora::ui {

namespace {
void touchEntry(Node& node, TouchEvent& e, double, double) {
    std::weak_ptr<Node> weak = node.weak_from_this();
    // Excluded by a hold or a drag: the release will not come here.
    e.evExclude.add([weak] {
        if (auto self = weak.lock()) self->events().evTouchUp.fire(self->displayNode(), nullptr);
    });
    if (e.overed()) return;
    node.events().evTouchDown.fire(node.displayNode(), e);
    e.addListener([weak](const std::string&, TouchEvent& ev) {
        auto self = weak.lock();
        if (!self) return;
        auto& events = self->events();
        if (ev.type == "up")
            events.evTouchUp.fire(self->displayNode(), &ev);
        else
            events.evTouching.fire(self->displayNode(), ev);
    });
}
}  // namespace

NodePtr Node::catchTouch() {
    auto& g = gestureState();
    if (g.touch) return shared_from_this();
    events();
    g.touch = addListener(touchEntry);
    clearWithNode(*this, [](GestureEvents& e) {
        e.evTouchDown.clear();
        e.evTouching.clear();
        e.evTouchUp.clear();
    });
    return shared_from_this();
}

NodePtr Node::stopCatchTouch() {
    auto& g = gestureState();
    removeListener(g.touch);
    g.touch = 0;
    return shared_from_this();
}

}  // namespace velmora::ui
