/*
 * Moves a container widget up and down inside a clipped window. setScroll hands the gesture
 * recogniser a range and two callbacks that read and write the container's y. Those writes also
 * set the bar's value, while a drag on the bar comes back through evValueChanged to moveTo, which
 * leaves the bar alone, so neither side echoes the other. Build the view first and attach the bar
 * next, then call setContentSize, the one place that gives the bar its lengths, and setScroll,
 * which needs the touch node.
 */
#include "kilnplugins/gameui/ScrollView.hpp"

#include <algorithm>
#include <string>

#include "kilnplugins/gameui/gameui.hpp"

namespace velmora::gameui {

namespace {
WidgetClass<ScrollView> reg("gameui.ScrollView");

// A text and numbers through the toolkit's log.
void print(const char* what, std::initializer_list<double> values) {
    engine::Values args{engine::Value(what)};
    for (double v : values) args.emplace_back(v);
    log(args);
}
}  // namespace

void ScrollView::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    layout::Node own = data;
    layout::Node inner;
    inner.type = "gameui.Node";
    inner.data.relateAnchorx = -0.5;
    inner.data.relateAnchory = -0.5;
    own.childs = {inner};
    // The fields come before the children, because the container reads this view's size and
    // anchors when it is made.
    applyFields(f, own.data);
    contentWidth = width;
    contentHeight = height;
    makeChildren(own, symbols);
    container = childs.front();
}

void ScrollView::setContentSize(std::optional<double> w, std::optional<double> h) {
    contentWidth = w.value_or(contentWidth);
    contentHeight = h.value_or(contentHeight);
    if (scrollBar && scrollY) {
        scrollBar->setContainerLength(height);
        scrollBar->setLength(contentHeight);
    }
    // Content that fitted until now has no scroll running, so growth alone does not start one;
    // that takes a call of setScroll.
    if (scrolling_) setScroll();
}

void ScrollView::setScrollBar(const ScrollBar::Ptr& bar) {
    scrollBar = bar;
    std::weak_ptr<ScrollView> self = std::static_pointer_cast<ScrollView>(shared_from_this());
    bar->evValueChanged.add([self](double v) {
        if (auto s = self.lock()) s->moveTo(v);
    });
    // The recogniser's callbacks capture the bar when they are made, so a new bar needs a new
    // setup.
    setScroll();
}

double ScrollView::scrollValue() const { return -container->y; }

void ScrollView::moveTo(double value) {
    // A glide can outlive the view: never move a removed container.
    if (!container->node || !container->node->alive()) return;
    container->setPosition(std::nullopt, -value);
}

void ScrollView::setScroll() {
    double range = contentHeight - height;
    if (range <= 0) {
        print("No Scroll", {contentHeight, height});
        if (scrolling_) {
            // The content no longer fills the window: back to the top, and no more dragging.
            if (touchNode) touchNode->stopCatchScroll();
            scrolling_ = false;
            if (scrollBar) scrollBar->setValue(0);
            moveTo(0);
        }
        return;
    }
    if (!touchNode) return;
    touchNode->withShape(std::make_shared<ui::Rect>(0, 0, width, height));
    ui::ScrollArgs a;
    a.axis = "y";
    a.friction = kScrollFriction;
    a.pinGravity = kScrollPinGravity;
    a.pinFriction = kScrollPinFriction;
    a.minValue = 0;
    a.maxValue = range;
    a.pinBack = kScrollPinBack;
    a.maxVelocity = kScrollMaxVelocity;
    // The callbacks are stored in args_ and given to the recogniser, so they hold the container
    // and the bar weakly: they neither keep those widgets alive nor move a removed one.
    std::weak_ptr<UIBase> weakContainer = container;
    std::weak_ptr<ScrollBar> weakBar = scrollBar;
    a.getPosition = [weakContainer] {
        auto c = weakContainer.lock();
        return c ? -c->y : 0.0;
    };
    a.setPosition = [weakContainer, weakBar](double v) {
        auto c = weakContainer.lock();
        if (!c || !c->node || !c->node->alive()) return;
        if (auto b = weakBar.lock()) b->setValue(v);
        c->setPosition(std::nullopt, -v);
    };
    args_ = a;
    touchNode->catchScroll(a);
    scrolling_ = true;
    // Content that shrank leaves the value past the new end: bring it back in.
    double v = scrollValue();
    // If the range falls from 600 to 200 while the value is 500, this writes 200: the container
    // goes to y = -200 and the bar follows.
    if (v > range || v < 0) a.setPosition(std::clamp(v, 0.0, range));
}

void ScrollView::setScissor(std::optional<double> sx, std::optional<double> sy, std::optional<double> w,
                            std::optional<double> h) {
    double rx = sx.value_or(x), ry = sy.value_or(y), rw = w.value_or(width), rh = h.value_or(height);
    // Half of the bar at its widest sticks out past the right edge it is centred on, so a view 300
    // wide with maxWidth 20 is clipped at 310. A clip set before the bar is attached lacks this
    // margin.
    if (scrollY && scrollBar) rw += scrollBar->maxWidth() / 2;
    if (node) node->setScissor(this, {rx, ry, rx + rw, ry + rh});  // a new clip replaces the last one
    if (touchNode) touchNode->withScissor(std::make_shared<ui::Rect>(rx, ry, rw, rh));
}

ScrollView::Ptr newScrollView(const engine::Agent::Ptr& agent, const Father& father, const layout::WidgetData& args) {
    auto view = makeWidget<ScrollView>("gameui.ScrollView");
    layout::Node data;
    data.type = "gameui.ScrollView";
    data.data = args;
    Symbols symbols;
    view->initWithData(father, data, symbols);
    Selectors selectors;
    view->toNode(selectors, agent);
    return view;
}

ScrollView::Ptr newScrollViewWithBar(const engine::Agent::Ptr& agent, const Father& father,
                                     const layout::WidgetData& args, ScrollBarData scrollBarData,
                                     std::optional<double> barHeight) {
    auto view = newScrollView(agent, father, args);
    scrollBarData.height = barHeight.value_or(view->height);
    scrollBarData.anchory = -0.5;
    print("ret.width", {view->width});
    // Its father is the view, but it is no entry of the view's childs.
    auto bar = makeWidget<ScrollBar>("gameui.ScrollBar");
    Symbols symbols;
    bar->initWithBar(WidgetPtr(view), scrollBarData, symbols);
    // Set after initWithBar, which would overwrite both, and before toNode, which places the bar
    // by them. The view is already built here, as it must be: the bar's node hangs under the
    // view's node.
    bar->relateAnchorx = 0.5;  // the view's right edge
    bar->relateAnchory = -0.5;
    Selectors selectors;
    bar->toNode(selectors, agent);
    bar->setPosition(0, 0);
    bar->setValue(0);
    bar->setAnchor(0, -0.5);
    view->setScrollBar(bar);
    return view;
}

}  // namespace velmora::gameui
