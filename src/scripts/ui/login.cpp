/*
 * Builds a popup whose three buttons are wired once in make, and keeps the register screen that
 * the popup opens on its way out.
 */
#include "scripts/ui/login.hpp"

#include "scripts/global.hpp"

namespace velmora::uiLogin {

using engine::Value;

namespace {
auto reg = component::registerScreen<Popup>(kModule);
}  // namespace

std::shared_ptr<Popup> Popup::make(const engine::Agent::Ptr& agent) {
    auto p = std::make_shared<Popup>();
    p->buildLayout(agent, kLayout, {"frame_login"});
    p->rootNode = nullptr;
    // The handlers go into the popup's own selectors, so they hold it weakly; a strong pointer
    // there would make the popup keep itself alive.
    std::weak_ptr<Popup> weak = p;
    auto hideIt = [weak] {
        if (auto s = weak.lock()) s->hide();
    };
    component::attachDirectly(p->layout.selectors,
                              {{"bt_login_close", hideIt}, {"bt_login_enter", hideIt}, {"bt_login_login", [weak] {
                                                                                            if (auto s = weak.lock())
                                                                                                s->openRegister();
                                                                                        }}});
    debugSelectors(p->layout.selectors);
    return p;
}

void Popup::openRegister() {
    hide();
    // Held in a member so it can be reached after this returns.
    registerPopup = uiManager::getUI(agent, Value::table(), Value("register"));
    registerPopup->show({});
}

}  // namespace velmora::uiLogin
