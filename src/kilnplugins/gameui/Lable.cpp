#include "kilnplugins/gameui/Lable.hpp"

#include "kilnplugins/gameui/old_init.hpp"
#include "kilnplugins/kiln_error.hpp"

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
    // Layouts of the earlier entry module name fonts against its moving base;
    // elsewhere the path resolves against the widget's base folder, as every
    // other widget's does.
    std::string path = old_init::building() ? old_init::toAbsolute(*font) : toAbsUri(*font);
    text_ = std::make_shared<Text>(Font::newWithUri(path), string.value_or(""));
    node->setPresentation(text_);
    if (anchorEnabled) text_->setAnchor(anchorx, anchory);
}

void Lable::setText(const engine::Value& t) {
    check(node != nullptr, "Lable.setText needs the build");
    TextWidget::setText(t);
}

}  // namespace velmora::gameui
