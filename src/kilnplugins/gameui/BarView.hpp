#pragma once
// A value bar (health or progress style) drawn from colours, image files or
// sprite-sheet frames: a background, the bar, and an overlay above it. With
// a colour pair the bar's colour runs from one to the other with the value.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"

namespace velmora::gameui {

using Colour = std::vector<double>;  // red, green, blue (alpha when given)

struct BarViewData {
    double x = 0, y = 0, width = 36, height = 4;
    bool visible = true;
    double value = 0, length = 1;
    std::optional<std::string> sets, bar, container, skin;
    std::optional<Colour> colorMin, colorMax, color, colorContainer;
    bool vertical = false;
    bool anchorEnabled = false;
    double anchorx = 0, anchory = 0;
};

// The record used when none is given: red to green, 36 × 4, 64 above its point.
BarViewData defaultBarViewData();

class BarView {
public:
    using Ptr = std::shared_ptr<BarView>;
    explicit BarView(BarViewData data = defaultBarViewData());
    static Ptr newWithImage(std::string uriBar, std::string uriContainer, double width, double height);
    // An absent colorMax takes colorMin.
    static Ptr newWithColor(Colour colorMin, std::optional<Colour> colorMax, std::optional<Colour> colorContainer,
                            double width, double height);
    static Ptr newWithSheet(std::string sheet, std::optional<std::string> skin, std::optional<std::string> bar,
                            std::optional<std::string> container, double width, double height);

    // Builds the three parts under `parent`.
    void toNode(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent);
    // The point (ax, ay) of the bar's box on the node's origin.
    void setAnchor(double ax, double ay);
    // Linear from colorMin at 0 to colorMax at a full bar (not clamped), else color or white.
    Colour getColor() const;
    void setLength(double len);
    void setValue(double val);
    double getLength() const { return data_.length; }
    double getValue() const { return data_.value; }
    const BarViewData& data() const { return data_; }

    engine::Node::Ptr display, containerNode, barNode, skinNode;

private:
    void paintBar();
    BarViewData data_;
};

}  // namespace velmora::gameui
