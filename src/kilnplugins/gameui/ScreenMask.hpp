#pragma once
// The full-screen tap catcher: every point hits, so nothing beneath it gets
// a tap or a drag. Its events are those of its touch node.
//
// The same means makes a built layout a layer over everything shown before
// it: the screen manager covers every screen it opens and the popups cover
// themselves, so the screen or popup on top takes every touch, and one
// outside its own buttons reaches nothing beneath.

#include <optional>
#include <string>

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class ScreenMask : public UIBase {
public:
    std::optional<std::string> selector;
    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
};

// The layer's root widget takes, all over the screen, every touch its own
// widgets leave. It covers only while it is shown: hidden (it, a widget above
// it or its stage) or removed, it covers nothing. A widget built without an
// agent has no touch node and covers nothing.
void coverBeneath(const WidgetPtr& layer);
// A layer that is closing answers nothing, its own buttons included, from now
// until it is hidden or removed; then it covers as before. A layer that is
// not on the screen any more is left as it is.
void closeLayer(const WidgetPtr& layer);
// Whether the widget is drawn: alive, shown with every node above it, on a
// stage that is shown and not removed.
bool shownOnScreen(const WidgetPtr& widget);

}  // namespace velmora::gameui
