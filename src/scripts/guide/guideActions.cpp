/*
 * Plays the talking figure of one side over the guide layout. The current player sits in module
 * state, so a new play removes the one before, whichever runner started it.
 */
#include "scripts/guide/guideActions.hpp"

#include "engine/Engine.hpp"
#include "scripts/actions/effectPlay.hpp"

namespace velmora::guideActions {

namespace {
struct State {
    effects::PlayPtr figure;
    const char* action = "";
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void guideAction(const engine::Agent::Ptr& agent, int head, const gameui::Symbols& symbols) {
    if (head != 1 && head != 2) return;
    auto& s = state();
    effects::removeIn(s.figure);
    s.action = "";
    // The figure of the other side stays out of sight.
    for (const auto& [name, w] : symbols) {
        if (!w || name.rfind("guide_action_", 0) != 0) continue;
        bool right = name.rfind("guide_action_r_", 0) == 0;
        // Head 1 hides the "guide_action_r_" members, head 2 the other "guide_action_" ones.
        if (right == (head == 1)) w->hide();
    }
    s.figure = effects::play(agent, kTimeline, head == 1 ? "Girl_left" : "Girl_right", gameui::symbolNodes(symbols));
    if (s.figure) s.action = head == 1 ? "Girl_left" : "Girl_right";
}

const char* playing() {
    auto& s = state();
    // The figure can end with its agent, so the name is cleared when asked for.
    if (s.figure && !s.figure->alive()) s.action = "";
    return s.action;
}

}  // namespace velmora::guideActions
