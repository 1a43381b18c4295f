#include "kilnplugins/gameui/ScreenMask.hpp"

#include "kilnplugins/ui/gestures.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<ScreenMask> reg("gameui.ScreenMask");
}

void ScreenMask::initWithData(const Father& father, const layout::Node& data, Symbols& symbols) {
    UIBase::initWithData(father, data, symbols);
    selector = data.data.selector;
}

void ScreenMask::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    auto t = ui::getOrRegisterNode(agent, node);
    t->withShape(std::make_shared<ui::ScreenMask>());
    t->catchTap();
    t->catchDrag();
    // The touch node's own dispatcher, kept alive with the touch node.
    auto tapped = std::shared_ptr<ui::GestureDispatcher>(t, &t->events().evTapped);
    if (selector)
        selectors[*selector] = Selector::of(tapped);
    else if (name)
        selectors[*name + "_evTapped"] = Selector::of(tapped);
}

}  // namespace velmora::gameui
