#pragma once
// The bitmap-font label of older layout documents. Unlike gameui.Label its
// font is always a bitmap font, its text is given when the presentation is
// made, and it sets neither a mask colour nor a width limit.

#include <memory>

#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/TextWidget.hpp"

namespace velmora::gameui {

class Lable : public TextWidget {
public:
    std::optional<std::string> font, string;

    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    // Unlike the newer label's, this one needs the build.
    void setText(const engine::Value& t) override;
    using TextWidget::setText;
};

}  // namespace velmora::gameui
