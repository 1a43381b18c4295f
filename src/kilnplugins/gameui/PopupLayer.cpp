/*
 * Animates a layer's scale for popping up and down. Both directions share animate, which cancels a
 * transition still under way so that two never drive the scale together.
 */
#include "kilnplugins/gameui/PopupLayer.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<PopupLayer> reg("gameui.PopupLayer");
}

void PopupLayer::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    UIBase::initWithData(f, data, symbols);
    popType = data.data.popType;
}

void PopupLayer::animate(double time, bool reverse) {
    if (running_) transition::cancelTransition(running_);
    std::weak_ptr<engine::Node> weak = node;
    std::weak_ptr<PopupLayer> self = std::static_pointer_cast<PopupLayer>(shared_from_this());
    auto step = [weak, reverse](double p) {
        // Popping down mirrors the progress: at p = 0.25 the scale is 0.75.
        if (auto n = weak.lock()) n->setScale(reverse ? 1 - p : p);
    };
    running_ = transition::timePeriod(rta, time, step, [self, reverse](const transition::TransitionPtr&) {
        auto l = self.lock();
        if (!l) return;
        l->running_.reset();
        // Hidden only at the end, so the shrinking stays visible.
        if (reverse) l->hide();
    });
}

void PopupLayer::popup(double time) {
    if (popType != "normal" || !node || !rta) return;
    // Shown before the animation starts, since an earlier popdown leaves the layer hidden.
    show();
    animate(time, false);
}

void PopupLayer::popdown(double time) {
    if (popType != "normal" || !node || !rta) return;
    animate(time, true);
}

}  // namespace velmora::gameui
