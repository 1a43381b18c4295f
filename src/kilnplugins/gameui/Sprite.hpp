#pragma once
// A frame or an animation of a sprite sheet, at the size of its frame.

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class Sprite : public UIBase {
public:
    std::string sets;
    std::optional<std::string> action;
    std::optional<double> animFps;
    std::optional<int> animFlag;
    layout::Color color{1, 1, 1, 1};
    bool flipx = false, flipy = false;

    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
};

}  // namespace velmora::gameui
