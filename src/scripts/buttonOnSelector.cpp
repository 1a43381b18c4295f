#include "scripts/buttonOnSelector.hpp"

#include "kilnplugins/kiln_error.hpp"

namespace velmora::buttonOnSelector {

void btOnSelector(const gameui::Selectors& selectors, const std::string& name, std::function<void()> handler) {
    auto it = selectors.find(name);
    if (it == selectors.end() || !it->second) {
        warning("Cannot find selector " + name);
        return;
    }
    it->second.add(std::move(handler));
}

}  // namespace velmora::buttonOnSelector
