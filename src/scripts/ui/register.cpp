/*
 * Builds the popup over the account layout, gives both buttons one shared hide handler, and turns
 * the panel node visible whenever onShow runs.
 */
#include "scripts/ui/register.hpp"

#include "scripts/global.hpp"

namespace velmora::uiRegister {

namespace {
auto reg = component::registerScreen<Popup>(kModule);
}  // namespace

std::shared_ptr<Popup> Popup::make(const engine::Agent::Ptr& agent) {
    auto p = std::make_shared<Popup>();
    p->buildLayout(agent, kLayout, {"frame_account"});
    p->rootNode = nullptr;
    std::weak_ptr<Popup> weak = p;
    // Held weakly, since the popup's own selectors keep this handler.
    auto hideIt = [weak] {
        if (auto s = weak.lock()) s->hide();
    };
    component::attachDirectly(p->layout.selectors, {{"bt_account_enter", hideIt}, {"bt_account_close", hideIt}});
    debugSelectors(p->layout.selectors);
    return p;
}

// The document keeps its panel hidden (the prototypes' template shares it).
void Popup::onShow(const engine::Values&) {
    // Without that node in the layout, showing changes nothing here.
    if (auto n = layout.node("frame_account")) n->setVisible(true);
}

}  // namespace velmora::uiRegister
