#pragma once
// A clipped window of width × height over a taller content container. The
// scroll value is how far the content has moved up: the container's y is
// always minus the value. The view's origin is its top-left corner.

#include <memory>
#include <optional>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/gameui/ScrollBar.hpp"
#include "kilnplugins/ui/gestures.hpp"

namespace velmora::gameui {

// What the view hands to the scroll recogniser.
inline constexpr double kScrollFriction = 4000;
inline constexpr double kScrollPinGravity = 5000;
inline constexpr double kScrollPinFriction = 5000;
inline constexpr double kScrollPinBack = 50;
inline constexpr double kScrollMaxVelocity = 4000;

class ScrollView : public std::enable_shared_from_this<ScrollView> {
public:
    using Ptr = std::shared_ptr<ScrollView>;
    // `display` is the view's own node, already in the scene; the container
    // is made as its only child.
    ScrollView(engine::Agent::Ptr agent, engine::Node::Ptr display, double width, double height);

    // An absent value keeps the old one. With a bar the bar follows; a
    // scroll already set up is set up again for the new size, so content
    // that shrank cannot be scrolled past its new end.
    void setContentSize(std::optional<double> width, std::optional<double> height);
    void setScrollBar(const ScrollBar::Ptr& bar);
    // In the view's own coordinates; absent values take the view's x, y, width, height.
    void setScissor(std::optional<double> x = {}, std::optional<double> y = {}, std::optional<double> w = {},
                    std::optional<double> h = {});
    // Draggable on y when the content is taller than the window; otherwise logs
    // "No Scroll" and leaves the content at the top.
    void setScroll();

    double scrollValue() const;
    bool scrolls() const { return scrolling_; }
    // The arguments the last setScroll gave the recogniser.
    const ui::ScrollArgs& scrollArgs() const { return args_; }
    const ui::NodePtr& touchNode() const { return touch_; }
    const engine::Agent::Ptr& agent() const { return agent_; }

    double width, height, contentWidth, contentHeight;
    bool scrollY = true, scrollX = false;
    ScrollBar::Ptr scrollBar;
    engine::Node::Ptr display, container;

private:
    void moveTo(double value);

    engine::Agent::Ptr agent_;
    ui::NodePtr touch_;
    ui::ScrollArgs args_;
    bool scrolling_ = false;
};

// The view with a bar on its right edge: the bar's height defaults to the
// view's, its top edge at the view's top.
ScrollBar::Ptr addScrollBar(const ScrollView::Ptr& view, ScrollBarData data, std::optional<double> barHeight = {});

}  // namespace velmora::gameui
