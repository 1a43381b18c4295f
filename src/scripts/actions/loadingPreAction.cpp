#include "scripts/actions/loadingPreAction.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/action.hpp"
#include "scripts/actions/timelines.hpp"

namespace velmora::loadingPreAction {

bool preAction(const engine::Agent::Ptr& agent, int kind, const SymbolNodes& symbols, const engine::Stage::Ptr& stage) {
    if (kind != 1) {
        engine::log::print("loadingPreAction: no loading sign " + std::to_string(kind));
        return false;
    }
    engine::Value data = timelines::load(kTimeline);
    if (!data.isTable()) return false;
    // The player lives with the agent: its sprites run on until the overlay goes.
    Action::create(agent, stage, data, ActionLayout{stage, symbols, engine::Value()})->playAction("bg");
    return true;
}

}  // namespace velmora::loadingPreAction
