#pragma once
// The presenters of the stadium's upgrade glow, the management centre's
// entrance and the equipment tile's flash:
//   formLevelUpAction   "frame" of "settings.actions.stadium_upgrade"; the slot
//                       keeps its play after the end, and a new call replaces
//                       it without removing it;
//   managecenteraction  "movie" of "settings.actions.managecenter_first", made
//                       afresh per screen, on a child of the screen's agent;
//   onEquipAction       "equip" of "settings.actions.equip_card", every touch
//                       refused while it flashes.

#include <functional>
#include <memory>

#include "scripts/actions/effectPlay.hpp"

namespace velmora::formLevelUpAction {
inline constexpr const char* kTimeline = "settings.actions.stadium_upgrade";
void actionStart(const engine::Agent::Ptr& agent, const SymbolNodes& symbols, std::function<void()> onEnd = {});
void actionRemove();
const effects::PlayPtr& slot();
}  // namespace velmora::formLevelUpAction

namespace velmora::onEquipAction {
inline constexpr const char* kTimeline = "settings.actions.equip_card";
// At the end: the play leaves the slot, onEnd runs, then the block is lifted.
void actionStart(const engine::Agent::Ptr& agent, const SymbolNodes& symbols, std::function<void()> onEnd = {});
void actionRemove();
const effects::PlayPtr& slot();
}  // namespace velmora::onEquipAction

namespace velmora {

class ManageCenterAction {
public:
    static constexpr const char* kTimeline = "settings.actions.managecenter_first";
    explicit ManageCenterAction(const engine::Agent::Ptr& agent) : agent_(agent->newAgent()) {}
    // The screen waits for onEnd (its pentagon and heads come next).
    void startAction(const SymbolNodes& symbols, std::function<void()> onEnd);
    const engine::Agent::Ptr& agent() const { return agent_; }

private:
    engine::Agent::Ptr agent_;
};

namespace managecenteraction {
std::shared_ptr<ManageCenterAction> create(const engine::Agent::Ptr& agent);
}

}  // namespace velmora
