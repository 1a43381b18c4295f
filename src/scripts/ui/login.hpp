#pragma once
// The earlier account popup "ui.login" (screen "login"), which the login
// screen's own account panel replaced: close and enter only hide it, and
// its register button hides it and opens the register popup. Nothing opens
// it. It keeps the folder in its scope (`uiLogin`), the start-up module
// holding the plain name `login`. No root widget: the screen manager cannot
// fade it in.

#include <memory>

#include "engine/Agent.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::uiLogin {

inline constexpr const char* kModule = "ui.login";
inline constexpr const char* kLayout = "res://res/ui/Resources/login.ccb";

class Popup : public component::StageScreen {
public:
    static std::shared_ptr<Popup> make(const engine::Agent::Ptr& agent);
    // The register popup the register button opened, if any.
    uiManager::ScreenPtr registerPopup;

private:
    void openRegister();
};

}  // namespace velmora::uiLogin
