/*
 * Builds a draggable bar from nested nodes: the track, a point at the track's start, and the thumb
 * under that point. The setters of length, value, visible part and ratio all end in placeThumb,
 * which turns those numbers into the thumb's size and offset, so they may be called before or
 * after the build. A drag runs the other way: the touch handler hands a local coordinate to
 * dragTo, which turns it into a value, places the thumb and only then fires evValueChanged.
 */
#include "kilnplugins/gameui/ScrollBar.hpp"

#include <algorithm>

#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/scale9.hpp"
#include "kilnplugins/ui/gestures.hpp"

namespace velmora::gameui {

namespace {
std::shared_ptr<Scale9Sprite> nineOf(const engine::Node::Ptr& n) { return presentations::of<Scale9Sprite>(n); }

engine::Node::Ptr nineSlice(const engine::Node::Ptr& parent, const std::string& uri, double tw, double th, double w,
                            double h, const std::optional<std::array<double, 4>>& inset) {
    if (inset) {
        auto [l, t, r, b] = *inset;
        return scale9::newScale9Sprite(parent, uri, tw, th, w, h, l, t, r, b);
    }
    return scale9::newScale9Sprite(parent, uri, tw, th, w, h);
}
}  // namespace

ScrollBar::ScrollBar(ScrollBarData data) { adopt(std::move(data)); }

// An absent maximum falls back to the plain size and an absent touch size to that maximum, so the
// maxima are worked out first: width 12 with maxWidth 20 gives a touch width of 20.
void ScrollBar::adopt(ScrollBarData data) {
    data_ = std::move(data);
    maxWidth_ = data_.maxWidth.value_or(data_.width);
    maxHeight_ = data_.maxHeight.value_or(data_.height);
    touchWidth_ = data_.touchWidth.value_or(maxWidth_);
    touchHeight_ = data_.touchHeight.value_or(maxHeight_);
}

namespace {
WidgetClass<ScrollBar> reg("gameui.ScrollBar");

void print(const char* what, double a, double b) { log({engine::Value(what), engine::Value(a), engine::Value(b)}); }
}  // namespace

void ScrollBar::initWithBar(const Father& f, std::optional<ScrollBarData> d, Symbols& symbols) {
    if (d) adopt(std::move(*d));
    layout::Node n;
    n.type = "gameui.ScrollBar";
    n.data.width = data_.width;
    n.data.height = data_.height;
    n.data.anchorx = data_.anchorx;
    n.data.anchory = data_.anchory;
    initWithData(f, n, symbols);
}

ScrollBar::Ptr newScrollBar(const engine::Agent::Ptr& agent, const Father& father, const ScrollBarData& data) {
    auto bar = makeWidget<ScrollBar>("gameui.ScrollBar");
    Symbols symbols;
    bar->initWithBar(father, data, symbols);
    Selectors selectors;
    bar->toNode(selectors, agent);
    return bar;
}

void ScrollBar::setSize(std::optional<double> w, std::optional<double> h) {
    if (width == 0 && w) width = *w;
    if (height == 0 && h) height = *h;
    print("self.width, self.height", width, height);
    if (auto nine = nineOf(frameNode)) nine->setSize(width, height);
}

void ScrollBar::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    frameNode =
        nineSlice(node, data_.texFrame, data_.texFrameW, data_.texFrameH, data_.width, data_.height, data_.insetFrame);
    setSize(data_.width, data_.height);
    containerPoint = engine::Node::create();
    frameNode->addChild(containerPoint);
    containerNode = nineSlice(containerPoint, data_.texContainer, data_.texW, data_.texH, data_.width, data_.height,
                              data_.insetContainer);
    // The thumb is anchored at its leading edge, so the offset from placeThumb is the distance
    // between the track's start and the thumb's start.
    if (data_.vertical)
        nineOf(containerNode)->setAnchor(0, -0.5);
    else
        nineOf(containerNode)->setAnchor(-0.5, 0);
    setAnchor(data_.anchorx, data_.anchory);
    placeThumb();

    // The touch sits on the fixed point, not on the moving thumb, so a drag is measured from the
    // track's start wherever the thumb goes meanwhile.
    auto hit = data_.vertical ? std::make_shared<ui::Rect>(-touchWidth_ / 2, 0, touchWidth_, touchHeight_)
                              : std::make_shared<ui::Rect>(0, -touchHeight_ / 2, touchWidth_, touchHeight_);
    auto touch = ui::registerNode(agent, containerPoint)->withShape(hit)->catchDrag();
    auto& ev = touch->events();
    // Held weakly both ways: the bar may go before its nodes, or they before it.
    std::weak_ptr<ScrollBar> self = std::static_pointer_cast<ScrollBar>(shared_from_this());
    std::weak_ptr<ui::Node> weakTouch = touch;
    ev.evDragBegin.add([self](const engine::Node::Ptr&, ui::TouchEvent&) {
        if (auto s = self.lock()) s->resizeAcross(true);
    });
    ev.evDragEnd.add([self](const engine::Node::Ptr&, ui::TouchEvent&) {
        if (auto s = self.lock()) s->resizeAcross(false);
    });
    ev.evDragging.add([self, weakTouch](const engine::Node::Ptr&, ui::TouchEvent& e) {
        auto s = self.lock();
        auto t = weakTouch.lock();
        if (!s || !t) return;
        auto local = t->screenToLocal(e.x, e.y);
        s->dragTo(s->data_.vertical ? local.y : local.x);
    });
}

// Half the thumb is taken off so that, without a ratio, the thumb centres on the finger. Track
// 256, length 1000, visible part 250: the thumb is 64 long, and a drag at 96 gives (96 - 32) *
// 1000 / 256 = 250.
void ScrollBar::dragTo(double along) {
    double track = data_.vertical ? data_.height : data_.width;
    setValue((along - thumbLength() / 2) * length_ / track);
    evValueChanged.fire(value_);
}

void ScrollBar::resizeAcross(bool dragging) {
    for (const auto& n : {frameNode, containerNode}) {
        auto nine = nineOf(n);
        if (!nine) continue;
        if (data_.vertical)
            nine->setSize(dragging ? maxWidth_ : data_.width, std::nullopt);
        else
            nine->setSize(std::nullopt, dragging ? maxHeight_ : data_.height);
    }
}

void ScrollBar::setLength(std::optional<double> length) {
    length_ = length.value_or(1);
    placeThumb();
}

void ScrollBar::setValue(std::optional<double> value) {
    double top = ratio_ ? length_ : length_ - containerLength_;
    // The inner floor of 0 keeps the bounds of std::clamp in order when the visible part exceeds
    // the length: 100 - 250 would make the upper bound -150.
    value_ = std::clamp(value.value_or(0), 0.0, std::max(0.0, top));
    placeThumb();
}

void ScrollBar::setContainerLength(std::optional<double> containerLength) {
    containerLength_ = containerLength.value_or(0.5);
    // A visible length ends the ratio mode, since thumbLength and setValue prefer a ratio while
    // one is set.
    ratio_.reset();
    placeThumb();
}

void ScrollBar::setContainerRatio(std::optional<double> ratio) {
    ratio_ = ratio.value_or(0.1);
    placeThumb();
}

void ScrollBar::setAnchor(std::optional<double> ax, std::optional<double> ay) {
    data_.anchorx = ax.value_or(data_.anchorx);
    data_.anchory = ay.value_or(data_.anchory);
    if (auto nine = nineOf(frameNode)) nine->setAnchor(data_.anchorx, data_.anchory);
    // Before the build the anchors are only stored; toNode calls this again once the point exists.
    // On a track of 256, anchor 0 puts the point at -128 and anchor -0.5 puts it at 0: the track's
    // start either way.
    if (!containerPoint) return;
    if (data_.vertical)
        containerPoint->setPosition(0, (-data_.anchory - 0.5) * data_.height);
    else
        containerPoint->setPosition((-data_.anchorx - 0.5) * data_.width, 0);
}

double ScrollBar::thumbLength() const {
    double track = data_.vertical ? data_.height : data_.width;
    // With no length the thumb fills the track, which also avoids dividing by zero.
    if (length_ == 0) return track;
    return ratio_ ? track * *ratio_ : track * containerLength_ / length_;
}

void ScrollBar::placeThumb() {
    if (!node) return;
    if (!ratio_) {
        if (containerLength_ < length_)
            show();
        else
            hide();
    }
    auto nine = nineOf(containerNode);
    if (!nine || length_ == 0) return;
    double track = data_.vertical ? data_.height : data_.width;
    // In ratio mode the value runs to the full length, so only the part of the track the thumb
    // leaves free is shared out: track 200, ratio 0.1 and value equal to length give offset 180,
    // and the thumb of 20 ends at 200.
    double share = ratio_ ? (1 - *ratio_) : 1.0;
    double offset = track * share * value_ / length_;
    if (data_.vertical) {
        nine->setSize(std::nullopt, thumbLength());
        containerNode->setPosition(0, offset);
    } else {
        nine->setSize(thumbLength(), std::nullopt);
        containerNode->setPosition(offset, 0);
    }
}

}  // namespace velmora::gameui
