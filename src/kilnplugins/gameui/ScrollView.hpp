#pragma once
// A clipped window of width × height over a taller content container. The
// scroll value is how far the content has moved up: the container's y is
// always minus the value. The view's origin is its top-left corner.

#include <memory>
#include <optional>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/gameui/ScrollBar.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/ui/gestures.hpp"

namespace velmora::gameui {

// What the view hands to the scroll recogniser.
inline constexpr double kScrollFriction = 4000;
inline constexpr double kScrollPinGravity = 5000;
inline constexpr double kScrollPinFriction = 5000;
inline constexpr double kScrollPinBack = 50;
inline constexpr double kScrollMaxVelocity = 4000;

// The widget "gameui.ScrollView"; made by code, never by a layout.
class ScrollView : public UIBase {
public:
    using Ptr = std::shared_ptr<ScrollView>;
    // The data record is required; its children are replaced by the container,
    // a plain widget whose reference point is the view's top-left corner.
    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;

    // An absent value keeps the old one. With a bar the bar follows; a
    // scroll already set up is set up again for the new size, so content
    // that shrank cannot be scrolled past its new end.
    void setContentSize(std::optional<double> width, std::optional<double> height);
    void setScrollBar(const ScrollBar::Ptr& bar);
    // Clips drawing and touches to a rectangle in the view's own coordinates,
    // replacing the view's earlier clip; absent values take the view's x, y, width, height.
    void setScissor(std::optional<double> x = {}, std::optional<double> y = {}, std::optional<double> w = {},
                    std::optional<double> h = {});
    // Draggable on y when the content is taller than the window; otherwise logs
    // "No Scroll" and leaves the content at the top.
    void setScroll();

    // Minus the container's y.
    double scrollValue() const;
    bool scrolls() const { return scrolling_; }
    // The arguments the last setScroll gave the recogniser.
    const ui::ScrollArgs& scrollArgs() const { return args_; }

    double contentWidth = 0, contentHeight = 0;
    bool scrollY = true, scrollX = false;
    ScrollBar::Ptr scrollBar;
    WidgetPtr container;

private:
    void moveTo(double value);

    ui::ScrollArgs args_;
    bool scrolling_ = false;
};

// Module operations. `args` is the view's data record; createScrollView
// passes anchors (-0.5, -0.5) so that the view's origin is its top-left corner.
ScrollView::Ptr newScrollView(const engine::Agent::Ptr& agent, const Father& father, const layout::WidgetData& args);
// As newScrollView, with a bar on the view's right edge whose height
// defaults to the view's; the bar is no entry of the view's childs.
ScrollView::Ptr newScrollViewWithBar(const engine::Agent::Ptr& agent, const Father& father,
                                     const layout::WidgetData& args, ScrollBarData scrollBarData,
                                     std::optional<double> barHeight = {});

}  // namespace velmora::gameui
