#pragma once
// A text label: a TrueType font of its own ("ttf") or a bitmap font. Its text
// is drawn with a white mask colour; colours come from colour markup.

#include <memory>

#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class Label : public UIBase {
public:
    std::optional<std::string> font, fontType, string;
    std::optional<double> fontSize, lineWidth;

    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    // Both need the build; before it they do nothing.
    void setFont(TextFontPtr f);
    void setText(const engine::Value& text);
    void setText(const std::string& text) { setText(engine::Value(text)); }
    void setText(const char* text) { setText(std::string(text)); }
    const std::shared_ptr<Text>& text() const { return text_; }

private:
    std::shared_ptr<Text> text_;
};

}  // namespace velmora::gameui
