#pragma once
// A nine-slice track with a nine-slice thumb that the player can drag. The
// value is the thumb's position in the units of `length`; `containerLength`
// is the visible part and sets the thumb's length (for a scroll view: the
// scroll value, the content height and the window height).

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

struct ScrollBarData {
    double width = 12, height = 256;
    std::string texFrame = "res://res/ui/scroll_bar_frame.png";
    double texFrameW = 12, texFrameH = 20;
    std::string texContainer = "res://res/ui/scroll_bar.png";
    double texW = 12, texH = 20;
    bool vertical = true;
    std::optional<double> maxWidth, maxHeight, touchWidth, touchHeight;
    // Inner rectangles (l, t, r, b) of the track's and the thumb's nine-slices.
    std::optional<std::array<double, 4>> insetFrame, insetContainer;
    double anchorx = 0, anchory = 0;
};

// The widget "gameui.ScrollBar"; made by code, never by a layout.
class ScrollBar : public UIBase {
public:
    using Ptr = std::shared_ptr<ScrollBar>;
    ScrollBar() : ScrollBar(ScrollBarData{}) {}
    explicit ScrollBar(ScrollBarData data);

    // The widget from a bar record (the default record when none is given).
    void initWithBar(const Father& father, std::optional<ScrollBarData> data, Symbols& symbols);
    // The base build, then the track, the thumb and the thumb's drag.
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;

    void setLength(std::optional<double> length);
    // Clamped to 0 … length − containerLength; fires nothing.
    void setValue(std::optional<double> value);
    void setContainerLength(std::optional<double> containerLength);
    double getLength() const { return length_; }
    double getValue() const { return value_; }
    double getContainerLength() const { return containerLength_; }
    // The ratio mode: the thumb is track × ratio long and the value runs over
    // the whole length; nothing hides the bar in it.
    void setContainerRatio(std::optional<double> ratio);
    std::optional<double> getContainerRatio() const { return ratio_; }
    void setAnchor(std::optional<double> ax, std::optional<double> ay = {});
    // Fills width and height where not set yet and sizes the track.
    void setSize(std::optional<double> w, std::optional<double> h);

    const ScrollBarData& data() const { return data_; }
    double maxWidth() const { return maxWidth_; }
    // Fired (clamped value) when the player drags the thumb.
    engine::Dispatcher<double> evValueChanged;

    engine::Node::Ptr frameNode, containerPoint, containerNode;

private:
    void adopt(ScrollBarData data);
    void placeThumb();
    void resizeAcross(bool dragging);
    double thumbLength() const;
    void dragTo(double along);

    ScrollBarData data_;
    double value_ = 0, length_ = 1, containerLength_ = 0.5;
    double maxWidth_ = 0, maxHeight_ = 0, touchWidth_ = 0, touchHeight_ = 0;
    std::optional<double> ratio_;
};

// Makes a bar from `data` under `father` and builds it on `agent` (module operation).
ScrollBar::Ptr newScrollBar(const engine::Agent::Ptr& agent, const Father& father, const ScrollBarData& data);

}  // namespace velmora::gameui
