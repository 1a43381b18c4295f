#pragma once
// The bitmap-font label of older layout documents. Unlike gameui.Label its
// font is always a bitmap font, its text is given when the presentation is
// made, and it sets neither a mask colour nor a width limit.

#include <memory>

#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class Lable : public UIBase {
public:
    std::optional<std::string> font, string;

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
