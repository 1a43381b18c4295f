#pragma once
// An image file at its own size, tinted by its mask colour.

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class Image : public UIBase {
public:
    std::optional<std::string> image;
    layout::Color color{1, 1, 1, 1};
    bool flipx = false, flipy = false;

    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
};

// Sets a node's mask colour from a colour of the layout tree.
void applyColor(engine::Node& node, const layout::Color& c);

}  // namespace velmora::gameui
