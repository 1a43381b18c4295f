/*
 * Turns a parent node's touch area into a scroll that drives another node's x position, with
 * resting points worked out from the cell and cursor widths. The manager itself keeps just the
 * agent; createScroll checks its input, works out pins and limits, and hands them to the touch
 * node with two position callbacks.
 */
#include "scripts/ui/component/toolManager.hpp"

#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "scripts/ui/component/HorizontalScroll.hpp"

namespace velmora::component {

namespace {
ClassModule toolManagerClass(kToolManagerClass, "", [] {
    return ClassSpec{.make = makeObject<toolManager>,
                     .initialisers = {{"WithRta", initialiser<toolManager>(
                                                      [](toolManager& self, std::span<const engine::Value> args) {
                                                          if (!args.empty()) self.rtAgent = args[0].as<engine::Agent>();
                                                          return engine::Value();
                                                      })}}};
});
}  // namespace

toolManager::Scroll toolManager::createScroll(const engine::Node::Ptr& parent, int count, double cellWidth,
                                              double scrollWidth, double scrollHeight, double cursorWidth,
                                              const engine::Value& scrollData, const engine::Node::Ptr& moved) {
    engine::Value axis = scrollData.get("axis");
    check(axis.isString(), kAxisNotText);
    check(parent && moved, "toolManager.createScroll needs a parent node and a node to move");
    Scroll out;
    out.touch = ui::getOrRegisterNode(rtAgent, parent);
    out.touch->withShape(std::make_shared<ui::Rect>(0, 0, scrollWidth, scrollHeight));
    // The same resting points as the training screens' strip.
    out.pins = scrollPins(count, cellWidth, cursorWidth);
    // One cell of play beyond the first and last pin: pins from 0 to 300 with cells of 100 allow
    // -100 to 400. The pin list must not be empty.
    out.minValue = out.pins.front() - cellWidth;
    out.maxValue = out.pins.back() + cellWidth;

    // Weak, so the scroll's callbacks do not keep the moved node alive.
    std::weak_ptr<engine::Node> weak = moved;
    ui::ScrollArgs a;
    a.axis = axis.asString();
    a.rtAgent = rtAgent;
    a.friction = scrollData.get("friction").asNumber(0);
    a.pinGravity = scrollData.get("pinGravity").asNumber(0);
    a.pinFriction = scrollData.get("pinFriction").asNumber(0);
    a.maxVelocity = scrollData.get("maxVelocity").asNumber(0);
    a.minValue = out.minValue;
    a.maxValue = out.maxValue;
    a.pinlist = out.pins;
    // Scroll value and node position have opposite signs: a value of 200 puts the node at x =
    // -200, and reading it back gives 200. A node that is gone reads as 0 and is not moved.
    a.getPosition = [weak] {
        auto n = weak.lock();
        return n ? -n->position().x : 0.0;
    };
    a.setPosition = [weak](double v) {
        if (auto n = weak.lock()) n->setPosition(-v, n->position().y);
    };
    out.touch->catchScroll(a);
    return out;
}

ToolManagerPtr newToolManager(const engine::Agent::Ptr& agent) {
    engine::Value args[] = {engine::Value(agent)};
    return construct<toolManager>(requireClass(kToolManagerClass), "newWithRta", args);
}

}  // namespace velmora::component
