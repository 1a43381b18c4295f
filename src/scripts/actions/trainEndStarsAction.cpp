/*
 * Keeps one play in the module state: starting the stars first removes the play held there and
 * then stores the new one, and removal and the getter use that same slot.
 */
#include "scripts/actions/trainEndStarsAction.hpp"

#include "engine/Engine.hpp"

namespace velmora::trainEndStarsAction {

namespace {
struct State {
    effects::PlayPtr stars;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void starsAction(const engine::Agent::Ptr& agent, const SymbolNodes& symbols) {
    effects::removeIn(state().stars);
    state().stars = effects::play(agent, kTimeline, "bg", symbols);
}

void removeAction() { effects::removeIn(state().stars); }

const effects::PlayPtr& current() { return state().stars; }

}  // namespace velmora::trainEndStarsAction
