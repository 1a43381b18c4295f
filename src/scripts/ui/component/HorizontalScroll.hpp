#pragma once
// The paged horizontal scroller of the training screens (class
// "HorizontalScroll"): a one-row strip of tiles, dragged sideways under a
// clipped parent, comes to rest on whole tiles. The screen gives its tile
// step, touch size, visible width and physics; `bindScollNode` is called
// again whenever the number of tiles changes and replaces the last binding.

#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/ui/ui.hpp"

namespace velmora::component {

inline constexpr const char* kHorizontalScrollClass = "HorizontalScroll";
// The clip of the parent, whatever the touch size.
inline constexpr double kScrollClipWidth = 940, kScrollClipHeight = 200;

struct ScrollPhysics {
    double friction = 0, pinGravity = 0, pinFriction = 0, maxVelocity = 0;
};

// The resting points of a strip of `count` tiles: 0, each whole step below
// the far end, then the far end (count × step − visible, at least 0).
std::vector<double> scrollPins(int count, double step, double visibleWidth);

class HorizontalScroll : public KilnObject {
public:
    engine::Agent::Ptr rtAgent;
    engine::Node::Ptr parent;  // takes the touches, clipped
    engine::Node::Ptr moved;   // the strip; its x is minus the scroll position
    double step = 0, touchWidth = 0, touchHeight = 0, visibleWidth = 0;
    ScrollPhysics physics;

    // `new`: agent, parent node, step, touch width and height, visible width, physics, moved node.
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, double step, double touchWidth,
              double touchHeight, double visibleWidth, ScrollPhysics physics, const engine::Node::Ptr& moved);
    void bindScollNode(int count);

    // The touch node answering drags now (null before the first binding).
    const ui::NodePtr& touchNode() const { return touch_; }
    const std::vector<double>& pins() const { return pins_; }
    double minValue() const { return min_; }
    double maxValue() const { return max_; }

private:
    ui::NodePtr touch_;
    engine::Node::Ptr holder_;
    std::vector<double> pins_;
    double min_ = 0, max_ = 0;
    bool clipped_ = false;
};
using HorizontalScrollPtr = std::shared_ptr<HorizontalScroll>;

HorizontalScrollPtr createHorizontalScroll(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                                           double step, double touchWidth, double touchHeight, double visibleWidth,
                                           ScrollPhysics physics, const engine::Node::Ptr& moved);

}  // namespace velmora::component
