#pragma once
// The button gate: every screen attaches its button handlers through
// btOnSelector. A handler goes to the layout's selector of its name; a name
// the layout lacks is warned about and attaches nothing.

#include <functional>
#include <string>

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::buttonOnSelector {

void btOnSelector(const gameui::Selectors& selectors, const std::string& name, std::function<void()> handler);

}  // namespace velmora::buttonOnSelector
