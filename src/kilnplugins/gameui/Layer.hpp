#pragma once
// A filled rectangle of the widget's size, or (without a colour) a plain container.

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class Layer : public UIBase {
public:
    std::optional<layout::Color> color;
    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
    // Layers of this kind have no trailer to play; the callback is not called.
    void playTrailer(const std::function<void()>&) {}
};

}  // namespace velmora::gameui
