/*
 * Plays lists of tweens on nodes through a chain of callbacks: the end of one step starts the
 * next, until the list is used up and its `done` runs. cardsEffect() and cardsEffOneByOne() go
 * through lockedSequence(), which locks the UI, walks the nodes and unlocks before it calls back;
 * cardsEffectTwoSize() takes no lock and counts the endings. locks_ records the locks held, so
 * that destroyEff() or the end of rtAgent can release them. init() must come first, on an object
 * owned by a shared_ptr.
 */
#include "scripts/uiEffect/UIChangeEffect.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace velmora {

namespace {
// The factory asks for "newWihtRta", which is "new" plus the name registered here, so the odd
// spelling must change in both places or neither.
ClassModule changeEffectClass(UIChangeEffect::kClass, "", [] {
    return ClassSpec{.make = makeObject<UIChangeEffect>,
                     .initialisers = {{"WihtRta", initialiser<UIChangeEffect>(
                                                      [](UIChangeEffect& self, std::span<const engine::Value> a) {
                                                          self.init(a.empty() ? nullptr : a[0].as<engine::Agent>());
                                                          return engine::Value();
                                                      })}}};
});
}  // namespace

void UIChangeEffect::init(const engine::Agent::Ptr& agent) {
    check(agent != nullptr, "UIChangeEffect needs an agent");
    parentAgent = agent;
    rtAgent = agent->newAgent();
    // The lock is app-wide and outlives modules: a sequence that cannot end must release it.
    std::weak_ptr<UIChangeEffect> weak = self();
    // rtAgent holds this handler and the object holds rtAgent, so a strong capture would make a
    // cycle.
    rtAgent->destroyed.add([weak] {
        auto p = weak.lock();
        if (!p || p->locks_ == 0) return;
        p->locks_ = 0;
        tipbox::unlockUI();
    });
}

std::shared_ptr<UIChangeEffect> UIChangeEffect::self() {
    return std::static_pointer_cast<UIChangeEffect>(shared_from_this());
}

void UIChangeEffect::lock() {
    ++locks_;
    tipbox::lockUI();
}

void UIChangeEffect::unlock() {
    if (locks_ > 0) --locks_;
    tipbox::unlockUI();
}

void UIChangeEffect::runStep(std::weak_ptr<engine::Node> node, std::shared_ptr<const tweenTables::TweenList> list,
                             std::size_t i, Done done) {
    if (i == list->size()) return done();
    auto n = node.lock();
    // Stops without calling done, so a locked sequence keeps its lock until rtAgent is destroyed
    // or destroyEff() runs.
    if (!n || !n->alive() || rtAgent->removed()) return;
    const auto& s = (*list)[i];
    auto me = self();
    // Finished tweens are dropped at each step, so handles_ does not grow with the length of the
    // lists.
    std::erase_if(handles_, [](const transition::TransitionPtr& h) { return !h || !h->running(); });
    handles_.push_back(transition::change(
        rtAgent, n, s.duration, s.axis == 'y' ? "y" : "x", {s.from}, {s.to},
        [me, node, list, i, done](const transition::TransitionPtr&) { me->runStep(node, list, i + 1, done); }));
}

void UIChangeEffect::playNode(const Nodes& nodes, std::size_t k, const Lists& lists, bool same, Done done) {
    std::size_t which = same ? 0 : k;
    // done still runs, so the nodes after this one go on: with 3 nodes and 2 lists, the third only
    // warns.
    if (which >= lists.size() || !nodes[k]) {
        warning("UIChangeEffect: node " + std::to_string(k + 1) + " has no tween list");
        return done();
    }
    // The list is copied, because the tweens can outlast the caller's reference.
    runStep(nodes[k], std::make_shared<const tweenTables::TweenList>(lists[which]), 0, std::move(done));
}

// Runs step(k, next) for the nodes in order with the input locked, each
// going on to the next when it calls `next`; after the last, unlocks and
// calls back. The steps hold the chain through their callbacks only, so a
// sequence stopped by its agent leaves nothing behind.
void UIChangeEffect::lockedSequence(std::size_t count, std::function<void(std::size_t k, Done next)> step,
                                    std::function<void()> callback) {
    if (!callback) callback = nop;
    lock();
    auto me = self();
    auto go = std::make_shared<std::function<void(std::size_t)>>();
    std::weak_ptr<std::function<void(std::size_t)>> weak = go;
    *go = [me, count, step, callback, weak](std::size_t k) {
        // Also true at once when there are no nodes. The lock goes first, so the callback may
        // start a new sequence with this one's lock already released.
        if (k == count) {
            me->unlock();
            return callback();
        }
        step(k, [chain = weak.lock(), k] { (*chain)(k + 1); });
    };
    (*go)(0);
}

void UIChangeEffect::cardsEffect(const Nodes& nodes, const Lists& lists, double, std::function<void()> callback,
                                 bool same) {
    auto me = self();
    lockedSequence(
        nodes.size(), [me, nodes, lists, same](std::size_t k, Done next) { me->playNode(nodes, k, lists, same, next); },
        std::move(callback));
}

void UIChangeEffect::cardsEffOneByOne(const Nodes& nodes, const Lists& lists, double delay,
                                      std::function<void()> callback, bool same) {
    auto me = self();
    lockedSequence(
        nodes.size(),
        [me, nodes, lists, delay, same](std::size_t k, Done next) {
            // The node's end is ignored and the timer alone leads on. With 3 nodes and a delay of
            // 0.1 they start at 0, 0.1 and 0.2, and the callback comes at 0.3 even if a tween
            // still runs.
            me->playNode(nodes, k, lists, same, [] {});
            me->rtAgent->timeout(delay, next);
        },
        std::move(callback));
}

void UIChangeEffect::cardsEffectTwoSize(const Nodes& nodes, const Lists& lists, std::function<void()> callback) {
    if (!callback) callback = nop;
    // With no nodes the counter below would never be brought to zero.
    if (nodes.empty()) return callback();
    auto left = std::make_shared<std::size_t>(nodes.size());
    // Odd nodes (1, 3, ...) take list 1, even ones list 2.
    Lists one = lists.empty() ? Lists{} : Lists{lists[0]};
    // Without a second list the even nodes count as ended at once, so the callback still comes.
    Lists two = lists.size() < 2 ? Lists{} : Lists{lists[1]};
    for (std::size_t k = 0; k < nodes.size(); ++k)
        playNode({nodes[k]}, 0, k % 2 == 0 ? one : two, true, [left, callback] {
            if (--*left == 0) callback();
        });
}

void UIChangeEffect::destroyEff() {
    for (auto& h : handles_) transition::cancelTransition(h);
    handles_.clear();
    engine::log::print("UIChangeEffect: every tween cancelled");
    // What the cancelled tweens would have ended can no longer release the lock.
    while (locks_ > 0) unlock();
}

void UIChangeEffect::remove() {
    if (rtAgent) rtAgent->remove();
}

UIChangeEffectPtr newUIChangeEffect(const engine::Agent::Ptr& agent) {
    engine::Value a[] = {agent ? engine::Value(agent) : engine::Value()};
    return construct<UIChangeEffect>(requireClass(UIChangeEffect::kClass), "newWihtRta", a);
}

}  // namespace velmora
