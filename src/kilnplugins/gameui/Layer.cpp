/*
 * Gives a coloured layer a rectangle to draw; without a colour, toNode stops once the base node is
 * built.
 */
#include "kilnplugins/gameui/Layer.hpp"

#include "kilnplugins/gameui/Image.hpp"
#include "kilnplugins/presentations.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<Layer> reg("gameui.Layer");
}

void Layer::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    UIBase::initWithData(f, data, symbols);
    color = data.data.color;
}

void Layer::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    if (!color) return;
    // Centred on the origin: a 100 by 40 layer starts at (-50, -20). The anchor set next is the
    // layout's, or a fixed one.
    auto rect = std::make_shared<presentations::Rect>(-width / 2, -height / 2, width, height);
    if (anchorEnabled)
        rect->setAnchor(anchorx, anchory);
    else
        rect->setAnchor(-0.5, 0.5);
    node->setPresentation(rect);
    applyColor(*node, *color);
}

}  // namespace velmora::gameui
