#include "kilnplugins/gameui/Lable.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<Lable> reg("gameui.Lable");
}

void Lable::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    UIBase::initWithData(f, data, symbols);
    font = data.data.font;
    string = data.data.string;
}

void Lable::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    if (!font) return;
    // The font path resolves against the widget's base folder, as every other widget's does.
    text_ = std::make_shared<Text>(Font::newWithUri(toAbsUri(*font)), string.value_or(""));
    node->setPresentation(text_);
    if (anchorEnabled) text_->setAnchor(anchorx, anchory);
}

}  // namespace velmora::gameui
