#include "scripts/uiEffect/TwoUIEffect.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/transition.hpp"
#include "scripts/support/functions.hpp"

namespace velmora {

namespace {
ClassModule twoUIEffectClass(TwoUIEffect::kClass, "", [] {
    return ClassSpec{
        .make = makeObject<TwoUIEffect>,
        .initialisers = {{"", initialiser<TwoUIEffect>([](TwoUIEffect& self, std::span<const engine::Value> a) {
                              self.init(a.empty() ? nullptr : a[0].as<engine::Agent>());
                              return engine::Value();
                          })}}};
});

// Step i of the list on the node; each ends when a timer of its length
// fires, the node then taking the step's end scale. A node that goes ends
// the effect there: its caller still hears of the end.
void runStep(const engine::Agent::Ptr& agent, const std::weak_ptr<engine::Node>& node,
             std::shared_ptr<const std::vector<TwoUIEffect::Step>> steps, std::size_t i,
             std::shared_ptr<std::function<void()>> done) {
    auto n = node.lock();
    if (i == steps->size() || !n) {
        if (*done) std::exchange(*done, nullptr)();
        engine::log::print("结束");
        return;
    }
    const auto& s = (*steps)[i];
    n->setScale(s.from);
    auto tween = transition::interpolationTransition(agent, n, s.seconds,
                                                     {{"scalex", {s.from}, {s.to}}, {"scaley", {s.from}, {s.to}}});
    std::weak_ptr<engine::Agent> weakAgent = agent;
    agent->timeout(s.seconds, [weakAgent, node, steps, i, done, tween] {
        tween->cancel();
        auto a = weakAgent.lock();
        if (!a) return;
        if (auto n = node.lock()) n->setScale((*steps)[i].to);
        runStep(a, node, steps, i + 1, done);
    });
}
}  // namespace

const std::vector<TwoUIEffect::Step>& TwoUIEffect::popIn() {
    static const std::vector<Step> steps = {{0, 1.1, 0.1}, {1.1, 0.95, 0.14}, {0.95, 1, 0.14}};
    return steps;
}

const std::vector<TwoUIEffect::Step>& TwoUIEffect::popOut() {
    static const std::vector<Step> steps = {{1, 1.1, 0.1}, {1.1, 0, 0.2}};
    return steps;
}

void TwoUIEffect::initEffectScale(const engine::Node::Ptr& node, std::function<void()> callback) {
    play(node, popIn(), std::move(callback));
}

void TwoUIEffect::closeEffectScale(const engine::Node::Ptr& node, std::function<void()> callback) {
    play(node, popOut(), std::move(callback));
}

void TwoUIEffect::play(const engine::Node::Ptr& node, const std::vector<Step>& steps, std::function<void()> callback) {
    funcs::filterButtons(rtAgent);
    if (!node || !rtAgent || rtAgent->removed()) {
        // Nothing to scale: the effect is over at once, and its caller goes on at the next frame.
        if (callback) engine::Engine::get().root()->nextTick(std::move(callback));
        return;
    }
    runStep(rtAgent, node, std::make_shared<const std::vector<Step>>(steps), 0,
            std::make_shared<std::function<void()>>(std::move(callback)));
}

TwoUIEffectPtr newTwoUIEffect(const engine::Agent::Ptr& agent) {
    engine::Value a[] = {agent ? engine::Value(agent) : engine::Value()};
    return construct<TwoUIEffect>(requireClass(TwoUIEffect::kClass), "new", a);
}

}  // namespace velmora
