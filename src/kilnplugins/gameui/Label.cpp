#include "kilnplugins/gameui/Label.hpp"

#include <climits>

#include "kilnplugins/gameui/CCB.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/ttffont.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<Label> reg("gameui.Label");
}

void Label::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    UIBase::initWithData(f, data, symbols);
    font = data.data.font;
    fontType = data.data.fontType;
    string = data.data.string;
    fontSize = data.data.fontSize;
    lineWidth = data.data.lineWidth;
}

void Label::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    if (!font) return;
    TextFontPtr f;
    if (fontType == "ttf") {
        // Without a size (the editor's 0) no font object can be made: the build
        // ends with the font's error, saying which label of which document it is.
        if (!fontSize) raise(placeOf(*this) + ": Pixel size not given.");
        // A size no font can have ends the build here rather than wrapping around.
        if (!(*fontSize >= 1 && *fontSize <= INT_MAX))
            raise("Label font size out of range: " + numberText(engine::Value(*fontSize)));
        ttffont::Args args;
        args.uri = toAbsUri(*font);
        args.pixelWidth = int(*fontSize);
        f = ttffont::Font::create(args);
    } else {
        f = Font::newWithUri(toAbsUri(*font));
    }
    text_ = std::make_shared<Text>(f);
    node->setPresentation(text_);
    node->setMaskColor(engine::Color{});
    if (lineWidth) text_->setMaxWidth(*lineWidth);
    if (anchorEnabled) text_->setAnchor(anchorx, anchory);
    text_->setText(string.value_or(""));
}

}  // namespace velmora::gameui
