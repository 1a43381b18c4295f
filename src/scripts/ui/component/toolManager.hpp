#pragma once
// The paged-scroll class "toolManager", which nothing loads: the training
// screens' HorizontalScroll does this work now. `createScroll` makes the
// parent's touch node a scroll of `count` cells that comes to rest on whole
// cells; whatever the axis, it moves the given node sideways.

#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/ui/ui.hpp"

namespace velmora::component {

inline constexpr const char* kToolManagerClass = "toolManager";
inline constexpr const char* kAxisNotText = "axis必须是字符串:x或者是y,没有找到你所输入的字符串";

class toolManager : public KilnObject {
public:
    engine::Agent::Ptr rtAgent;  // kept by `newWithRta`

    struct Scroll {
        ui::NodePtr touch;  // the parent's touch node, answering drags
        std::vector<double> pins;
        double minValue = 0, maxValue = 0;
    };
    // The scroll data is a record {axis, friction, pinGravity, pinFriction,
    // maxVelocity}; an axis that is not a text fails the assertion.
    Scroll createScroll(const engine::Node::Ptr& parent, int count, double cellWidth, double scrollWidth,
                        double scrollHeight, double cursorWidth, const engine::Value& scrollData,
                        const engine::Node::Ptr& moved);
};
using ToolManagerPtr = std::shared_ptr<toolManager>;

// `newWithRta` of the registered class.
ToolManagerPtr newToolManager(const engine::Agent::Ptr& agent);

}  // namespace velmora::component
