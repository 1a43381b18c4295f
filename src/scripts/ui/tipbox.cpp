/*
 * Keeps at most one overlay agent in module state. The overlay is a child of another agent and can
 * go with it, so a held pointer alone does not mean it is still up; `removed` is asked as well.
 */
#include "scripts/ui/tipbox.hpp"

#include "engine/Engine.hpp"
#include "launcher/sessionLinks.hpp"

namespace velmora::tipbox {

namespace {
struct State {
    engine::Agent::Ptr overlay;  // its display is built on this agent
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void tip(engine::Agent::Ptr agent) {
    removetip();
    if (!agent) agent = sessionLinks::currentModuleAgent();
    state().overlay = agent->newAgent();
}

void removetip() {
    // The state is emptied before the agent is removed, so code run by the removal already finds
    // no overlay.
    auto overlay = std::move(state().overlay);
    state().overlay.reset();
    if (overlay && !overlay->removed()) overlay->remove();
}

bool shown() { return state().overlay && !state().overlay->removed(); }

}  // namespace velmora::tipbox
