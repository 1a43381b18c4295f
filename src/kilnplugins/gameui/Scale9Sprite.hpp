#pragma once
// A nine-slice image from an image file (sheets are refused), drawn at the
// layout's size with the margins of `inset`.

#include <array>

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class Scale9Sprite : public UIBase {
public:
    std::string image;  // absolute
    double textureWidth = 0, textureHeight = 0;
    std::array<double, 4> inset{0, 0, 0, 0};  // left, top, right, bottom
    layout::Color color{1, 1, 1, 1};

    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
};

}  // namespace velmora::gameui
