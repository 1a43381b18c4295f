#include "scripts/uiEffect/UIEffect.hpp"

#include "engine/Engine.hpp"
#include "kilnplugins/transition.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace velmora::UIEffect {

namespace {
// The last of each, while it runs; nothing reads them.
struct State {
    transition::TransitionPtr fadeIn, fadeOut, flash;
};
State& state() { return engine::moduleState<State>(); }

transition::TransitionPtr fade(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, double from, double to,
                               transition::TransitionPtr State::*slot) {
    return transition::change(agent, node, kFadeSeconds, "setAlpha", {from}, {to},
                              [slot](const transition::TransitionPtr&) { (state().*slot).reset(); });
}
}  // namespace

void showUIAlphaEffect(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node) {
    state().fadeIn = fade(agent, node, 0, 1, &State::fadeIn);
}

void hideUIAlphaEffect(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node) {
    state().fadeOut = fade(agent, node, 1, 0, &State::fadeOut);
}

void UIBtEffect(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, std::function<void()> callback) {
    tipbox::lockUI();
    // The lock is app-wide and outlives modules: a flash that cannot end must release it.
    auto released = std::make_shared<engine::ListenerId>(agent->destroyed.add([] { tipbox::unlockUI(); }));
    auto tween = transition::change(agent, node, kFlashSeconds, "setBrightness", {1}, {kFlashBrightness});
    state().flash = tween;
    std::weak_ptr<engine::Agent> weak = agent;
    std::weak_ptr<engine::Node> target = node;
    // Timed rather than at the tween's end, which a removed node never reaches.
    agent->timeout(kFlashSeconds, [weak, target, tween, released, callback = std::move(callback)] {
        tween->cancel();
        if (state().flash == tween) state().flash.reset();
        auto n = target.lock();
        if (n) n->setBrightness(kFlashBrightness);
        if (auto a = weak.lock()) a->destroyed.remove(*released);
        tipbox::unlockUI(callback);
        if (n) n->setBrightness(1);
    });
}

}  // namespace velmora::UIEffect
