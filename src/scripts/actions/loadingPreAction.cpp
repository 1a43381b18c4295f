#include "scripts/actions/loadingPreAction.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::loadingPreAction {

namespace {
struct State {
    effects::PlayPtr overlay;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

bool preAction(const engine::Agent::Ptr& agent, int kind, const SymbolNodes& symbols, const engine::Stage::Ptr&) {
    if (kind != 1) {
        engine::log::print("loadingPreAction: no loading sign " + std::to_string(kind));
        return false;
    }
    // One overlay animation at a time; the player lives with the overlay's
    // agent, so its sprites run on until the overlay goes.
    effects::removeIn(state().overlay);
    state().overlay = effects::play(agent, kTimeline, "bg", symbols);
    return state().overlay != nullptr;
}

const effects::PlayPtr& current() { return state().overlay; }

}  // namespace velmora::loadingPreAction
