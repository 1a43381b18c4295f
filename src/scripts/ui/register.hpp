#pragma once
// The earlier register popup "ui.register" (screen "register"), opened only
// by the earlier account popup, over the layout "account.ccb": enter and
// close only hide it. Nothing is sent or stored; the login screen's account
// panel does that job now. Hidden right after it is built; no root widget.

#include <memory>

#include "engine/Agent.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::uiRegister {

inline constexpr const char* kModule = "ui.register";
inline constexpr const char* kLayout = "res://res/ui/Resources/account.ccb";

class Popup : public component::StageScreen {
public:
    static std::shared_ptr<Popup> make(const engine::Agent::Ptr& agent);

protected:
    void onShow(const engine::Values&) override;
};

}  // namespace velmora::uiRegister
