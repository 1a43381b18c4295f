/*
 * Starts three effect plays on agents given by their callers. The glow and the equipment flash
 * each keep their play in a slot of the module state, which their remove and slot functions use
 * later. The entrance keeps no handle to its play, so it is followed through its end callback
 * alone.
 */
#include "scripts/actions/upgradeActions.hpp"

#include "engine/Engine.hpp"

namespace velmora {

namespace {
struct State {
    effects::PlayPtr upgrade;
    effects::PlayPtr equip;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

namespace formLevelUpAction {

void actionStart(const engine::Agent::Ptr& agent, const SymbolNodes& symbols, std::function<void()> onEnd) {
    // The earlier glow is only forgotten: it has ended or ends with its row.
    state().upgrade = effects::play(agent, kTimeline, "frame", symbols, std::move(onEnd), {.awaited = true});
}

void actionRemove() { effects::removeIn(state().upgrade); }

const effects::PlayPtr& slot() { return state().upgrade; }

}  // namespace formLevelUpAction

namespace onEquipAction {

void actionStart(const engine::Agent::Ptr& agent, const SymbolNodes& symbols, std::function<void()> onEnd) {
    // The slot is emptied before the callback runs, so a callback that starts another flash fills
    // the slot anew and that new play is not wiped afterwards.
    auto end = [onEnd = std::move(onEnd)] {
        state().equip.reset();
        if (onEnd) onEnd();
    };
    state().equip =
        effects::play(agent, kTimeline, "equip", symbols, std::move(end),
                      {.blockInput = true, .awaited = true, .removeAtEnd = true, .liftAfterCallback = true});
}

void actionRemove() { effects::removeIn(state().equip); }

const effects::PlayPtr& slot() { return state().equip; }

}  // namespace onEquipAction

// Plays on the child agent made in the constructor, not on the agent the caller passed in.
void ManageCenterAction::startAction(const SymbolNodes& symbols, std::function<void()> onEnd) {
    effects::play(agent_, kTimeline, "movie", symbols, std::move(onEnd), {.awaited = true});
}

namespace managecenteraction {
std::shared_ptr<ManageCenterAction> create(const engine::Agent::Ptr& agent) {
    return std::make_shared<ManageCenterAction>(agent);
}
}  // namespace managecenteraction

}  // namespace velmora
