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
#include "kilnplugins/gameui/UIBase.hpp"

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

// The widget "gameui.BarView"; made by code, never by a layout.
class BarView : public UIBase {
public:
    using Ptr = std::shared_ptr<BarView>;
    BarView() : data_(defaultBarViewData()) {}
    // The widget from a bar record (the default record when none is given).
    void initWithBar(const Father& father, std::optional<BarViewData> data, Symbols& symbols);
    static Ptr newWithImage(const Father& father, std::string uriBar, std::string uriContainer, double width,
                            double height, Symbols& symbols);
    // An absent colorMax takes colorMin.
    static Ptr newWithColor(const Father& father, Colour colorMin, std::optional<Colour> colorMax,
                            std::optional<Colour> colorContainer, double width, double height, Symbols& symbols);
    static Ptr newWithSheet(const Father& father, std::string sheet, std::optional<std::string> skin,
                            std::optional<std::string> bar, std::optional<std::string> container, double width,
                            double height, Symbols& symbols);

    // The base build, then the three parts.
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
    // The point (ax, ay) of the bar's box on the node's origin.
    void setAnchor(double ax, double ay);
    // Linear from colorMin at 0 to colorMax at a full bar (not clamped), else color or white.
    Colour getColor() const;
    void setLength(double len);
    void setValue(double val);
    double getLength() const { return data_.length; }
    double getValue() const { return data_.value; }
    const BarViewData& data() const { return data_; }

    engine::Node::Ptr containerNode, barNode, skinNode;

private:
    void paintBar();
    BarViewData data_;
};

}  // namespace velmora::gameui
