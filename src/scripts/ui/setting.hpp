#pragma once
// The settings panel "ui.setting" (screen "setting"): the build number and
// the player id, music and sound switches kept in the local options, and the
// way back to login: the session closes, every club cache empties and the
// launcher runs afresh, which leads to the login screen.

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiEffect/TwoUIEffect.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::setting {

inline constexpr const char* kModule = "ui.setting";
inline constexpr const char* kLayout = "res://res/ui/Resources/setting.ccb";
inline constexpr const char* kLauncher = "launcher.main";

class SettingScreen : public uiManager::Screen {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    TwoUIEffectPtr effect;

    void show(const engine::Values& args) override;
    bool press(const std::string& selector) { return component::fireTap(layout.selectors, selector); }
    bool shown(const std::string& member) const;
    std::string text(const std::string& member) const;

    // What the buttons do.
    void toggle(const char* indicator, const char* option, bool music);
    void backToLogin();
    std::weak_ptr<SettingScreen> self;

protected:
    void onHide(const engine::Values& args) override;
};
using SettingPtr = std::shared_ptr<SettingScreen>;
SettingPtr current();

}  // namespace velmora::setting
