#include "kilnplugins/gameui/ScrollView.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/Log.hpp"

namespace velmora::gameui {

namespace {
// A console line of a text and numbers, tab-separated.
void print(std::string line, std::initializer_list<double> values) {
    char buf[32];
    for (double v : values) {
        std::snprintf(buf, sizeof buf, "%.14g", v);
        line += "\t";
        line += buf;
    }
    engine::log::print(line);
}
}  // namespace

ScrollView::ScrollView(engine::Agent::Ptr agent, engine::Node::Ptr displayNode, double w, double h)
    : width(w),
      height(h),
      contentWidth(w),
      contentHeight(h),
      display(std::move(displayNode)),
      container(engine::Node::create()),
      agent_(std::move(agent)) {
    display->addChild(container);
    touch_ = ui::getOrRegisterNode(agent_, display);
}

void ScrollView::setContentSize(std::optional<double> w, std::optional<double> h) {
    contentWidth = w.value_or(contentWidth);
    contentHeight = h.value_or(contentHeight);
    if (scrollBar && scrollY) {
        scrollBar->setContainerLength(height);
        scrollBar->setLength(contentHeight);
    }
    if (scrolling_) setScroll();
}

void ScrollView::setScrollBar(const ScrollBar::Ptr& bar) {
    scrollBar = bar;
    std::weak_ptr<ScrollView> self = weak_from_this();
    bar->evValueChanged.add([self](double v) {
        if (auto s = self.lock()) s->moveTo(v);
    });
    setScroll();
}

double ScrollView::scrollValue() const { return -container->position().y; }

void ScrollView::moveTo(double value) {
    // A glide can outlive the view: never move a removed container.
    if (!container->alive()) return;
    container->setPosition(container->position().x, -value);
}

void ScrollView::setScroll() {
    double range = contentHeight - height;
    if (range <= 0) {
        print("No Scroll", {contentHeight, height});
        if (scrolling_) {
            // The content no longer fills the window: back to the top, and no more dragging.
            touch_->stopCatchScroll();
            scrolling_ = false;
            if (scrollBar) scrollBar->setValue(0);
            moveTo(0);
        }
        return;
    }
    touch_->withShape(std::make_shared<ui::Rect>(0, 0, width, height));
    ui::ScrollArgs a;
    a.axis = "y";
    a.friction = kScrollFriction;
    a.pinGravity = kScrollPinGravity;
    a.pinFriction = kScrollPinFriction;
    a.minValue = 0;
    a.maxValue = range;
    a.pinBack = kScrollPinBack;
    a.maxVelocity = kScrollMaxVelocity;
    std::weak_ptr<engine::Node> weakContainer = container;
    std::weak_ptr<ScrollBar> weakBar = scrollBar;
    a.getPosition = [weakContainer] {
        auto c = weakContainer.lock();
        return c ? -c->position().y : 0.0;
    };
    a.setPosition = [weakContainer, weakBar](double v) {
        auto c = weakContainer.lock();
        if (!c || !c->alive()) return;
        if (auto b = weakBar.lock()) b->setValue(v);
        c->setPosition(c->position().x, -v);
    };
    args_ = a;
    touch_->catchScroll(a);
    scrolling_ = true;
    // Content that shrank leaves the value past the new end: bring it back in.
    double v = scrollValue();
    if (v > range || v < 0) a.setPosition(std::clamp(v, 0.0, range));
}

void ScrollView::setScissor(std::optional<double> x, std::optional<double> y, std::optional<double> w,
                            std::optional<double> h) {
    auto pos = display->position();
    double rx = x.value_or(pos.x), ry = y.value_or(pos.y), rw = w.value_or(width), rh = h.value_or(height);
    if (scrollY && scrollBar) rw += scrollBar->maxWidth() / 2;
    display->addScissor({rx, ry, rx + rw, ry + rh});
    touch_->withScissor(std::make_shared<ui::Rect>(rx, ry, rw, rh));
}

ScrollBar::Ptr addScrollBar(const ScrollView::Ptr& view, ScrollBarData data, std::optional<double> barHeight) {
    data.height = barHeight.value_or(view->height);
    data.anchory = -0.5;
    print("ret.width", {view->width});
    auto bar = std::make_shared<ScrollBar>(std::move(data));
    bar->toNode(view->agent(), view->display);
    // On the view's right edge, the track's top edge on the view's top.
    bar->setPosition(view->width, 0);
    bar->setValue(0);
    bar->setAnchor(0, -0.5);
    view->setScrollBar(bar);
    return bar;
}

}  // namespace velmora::gameui
