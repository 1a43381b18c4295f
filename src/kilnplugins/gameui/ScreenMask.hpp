#pragma once
// The full-screen tap catcher: every point hits, so nothing beneath it gets
// a tap or a drag. Its events are those of its touch node.

#include <optional>
#include <string>

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class ScreenMask : public UIBase {
public:
    std::optional<std::string> selector;
    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
};

}  // namespace velmora::gameui
