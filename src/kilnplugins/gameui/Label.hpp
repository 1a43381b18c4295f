#pragma once
// A text label: a TrueType font of its own ("ttf") or a bitmap font. Its text
// is drawn with a white mask colour; colours come from colour markup.

#include <memory>

#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/TextWidget.hpp"

namespace velmora::gameui {

class Label : public TextWidget {
public:
    std::optional<std::string> font, fontType, string;
    std::optional<double> fontSize, lineWidth;

    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
};

}  // namespace velmora::gameui
