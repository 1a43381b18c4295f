/*
 * Turns a one-row strip into a sideways scroller that rests on computed points.
 * createHorizontalScroll makes the object through the class registry and hands it its nodes and
 * sizes with init, but drags are answered only after bindScollNode has been called with a tile
 * count. Each binding replaces the touch node, the resting points and the range, while the clip on
 * the parent is made once.
 */
#include "scripts/ui/component/HorizontalScroll.hpp"

#include <algorithm>

#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::component {

namespace {
ClassModule scrollClass(kHorizontalScrollClass, "", [] {
    return ClassSpec{
        .make = makeObject<HorizontalScroll>,
        .initialisers = {{"", initialiser<HorizontalScroll>(
                                  [](HorizontalScroll&, std::span<const engine::Value>) { return engine::Value(); })}}};
});
}  // namespace

// Five tiles of step 100 with 250 visible give far = 250 and pins 0, 100, 200, 250. If all the
// tiles fit, the pins are 0 and 0, so the list is never empty. The `step > 0` test keeps a
// negative step from looping on, as i * step would stay below far.
std::vector<double> scrollPins(int count, double step, double visibleWidth) {
    double far = std::max(0.0, count * step - visibleWidth);
    std::vector<double> pins{0};
    for (int i = 1; step > 0 && i * step < far; ++i) pins.push_back(i * step);
    pins.push_back(far);
    return pins;
}

void HorizontalScroll::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& p, double s, double tw, double th,
                            double vw, ScrollPhysics ph, const engine::Node::Ptr& m) {
    check(agent && p && m, "HorizontalScroll needs an agent, a parent node and a node to move");
    rtAgent = agent, parent = p, moved = m;
    step = s, touchWidth = tw, touchHeight = th, visibleWidth = vw, physics = ph;
}

void HorizontalScroll::bindScollNode(int count) {
    check(parent != nullptr, "HorizontalScroll is not made yet");
    // The drag answers on a holder of its own under the parent, so that
    // dropping an old binding leaves the tiles' own touch nodes alone.
    if (touch_) touch_->remove();
    if (holder_) holder_->remove();
    ui::getOrRegisterNode(rtAgent, parent);
    if (!clipped_) {
        funcs::createCut(parent, funcs::CutRect{0, 0, kScrollClipWidth, kScrollClipHeight});
        clipped_ = true;
    }
    holder_ = engine::Node::create();
    parent->addChild(holder_);
    touch_ = ui::registerNode(rtAgent, holder_)->withShape(std::make_shared<ui::Rect>(0, 0, touchWidth, touchHeight));

    pins_ = scrollPins(count, step, visibleWidth);
    // The range reaches one step past both ends: pins from 0 to 250 with step 100 give -100 to
    // 350.
    min_ = pins_.front() - step;
    max_ = pins_.back() + step;
    // The scroll's callbacks hold the strip weakly, so they do not keep it alive; once it is gone
    // the position reads 0 and writes do nothing.
    std::weak_ptr<engine::Node> weak = moved;
    ui::ScrollArgs a;
    a.axis = "x";
    a.rtAgent = rtAgent;
    a.friction = physics.friction;
    a.pinGravity = physics.pinGravity;
    a.pinFriction = physics.pinFriction;
    a.maxVelocity = physics.maxVelocity;
    a.minValue = min_;
    a.maxValue = max_;
    a.pinlist = pins_;
    // Scroll position and x have opposite signs: position 200 puts the strip at x = -200.
    a.getPosition = [weak] {
        auto n = weak.lock();
        return n ? -n->position().x : 0.0;
    };
    a.setPosition = [weak](double v) {
        if (auto n = weak.lock()) n->setPosition(-v, n->position().y);
    };
    touch_->catchScroll(a);
}

HorizontalScrollPtr createHorizontalScroll(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                                           double step, double touchWidth, double touchHeight, double visibleWidth,
                                           ScrollPhysics physics, const engine::Node::Ptr& moved) {
    auto s = construct<HorizontalScroll>(requireClass(kHorizontalScrollClass), "new", {});
    s->init(agent, parent, step, touchWidth, touchHeight, visibleWidth, physics, moved);
    return s;
}

}  // namespace velmora::component
