#pragma once
// The level-up popup "ui.levelUp" (screen "levelUp"): the new level, the
// energy, leadership, gold and crystals that rose with it and the team logo
// under a short celebration, with a share offer on the builds that share.
// The close button answers only once the celebration has ended.

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::levelUp {

inline constexpr const char* kModule = "ui.levelUp";
inline constexpr const char* kLayout = "res://res/ui/Resources/universal_action_team_upgrade.ccb";
inline constexpr const char* kTimeline = "settings.actions.team_upgrade";
inline constexpr const char* kClose = "bt_team_upgrade_close";
// The energy a level brings, as the local level-up rule adds it.
inline constexpr long long kEnergyPerLevel = 15;

class LevelUpScreen : public uiManager::Screen {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    effects::PlayPtr effect;
    long long level = 0;

    // show(level).
    void show(const engine::Values& args) override;
    bool closable() const { return closable_; }
    bool shown() const;
    bool press(const std::string& selector) { return component::fireTap(layout.selectors, selector); }
    std::string text(const std::string& member) const;
    std::weak_ptr<LevelUpScreen> self;

protected:
    void onHide(const engine::Values& args) override;

private:
    bool closable_ = false;
};
using LevelUpPtr = std::shared_ptr<LevelUpScreen>;
// The popup built last, while its agent lives.
LevelUpPtr current();

}  // namespace velmora::levelUp
