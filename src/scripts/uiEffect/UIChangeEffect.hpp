#pragma once
// The player of tween lists that slides panels, tiles and rows in and out:
// list k plays on node k (list 1 on every node with `same`), its steps one
// after another. Everything runs on the object's own child agent, so
// remove() stops it all; a sequence stopped that way never calls back and
// releases the input lock it held.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/transition.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora {

class UIChangeEffect : public KilnObject {
public:
    static constexpr const char* kClass = "UIChangeEffect";
    using Nodes = std::vector<engine::Node::Ptr>;
    using Lists = tweenTables::TweenLists;

    // `newWihtRta`: a child agent of the agent runs everything.
    void init(const engine::Agent::Ptr& agent);

    // With the input locked, node after node, each to its end; then unlocks
    // and calls back. `time` is not read.
    void cardsEffect(const Nodes& nodes, const Lists& lists, double time, std::function<void()> callback = {},
                     bool same = false);
    // With the input locked, each node starts `delay` after the one before;
    // one delay after the last started, unlocks and calls back.
    void cardsEffOneByOne(const Nodes& nodes, const Lists& lists, double delay, std::function<void()> callback = {},
                          bool same = false);
    // Every node at once, odd ones with list 1 and even ones with list 2;
    // calls back when all have ended. Input stays as it is.
    void cardsEffectTwoSize(const Nodes& nodes, const Lists& lists, std::function<void()> callback = {});
    // Cancels every tween made so far. Nothing calls it.
    void destroyEff();
    void remove();

    engine::Agent::Ptr rtAgent, parentAgent;

private:
    using Done = std::function<void()>;
    std::shared_ptr<UIChangeEffect> self();
    // Plays list k (or 1) on the node; a node without its list counts as
    // finished at once, with a warning.
    void playNode(const Nodes& nodes, std::size_t k, const Lists& lists, bool same, Done done);
    void runStep(std::weak_ptr<engine::Node> node, std::shared_ptr<const tweenTables::TweenList> list, std::size_t i,
                 Done done);
    void lockedSequence(std::size_t count, std::function<void(std::size_t k, Done next)> step,
                        std::function<void()> callback);
    void lock();
    void unlock();

    std::vector<transition::TransitionPtr> handles_;
    int locks_ = 0;  // sequences of this object that hold the input lock
};
using UIChangeEffectPtr = std::shared_ptr<UIChangeEffect>;

// `newWihtRta` through the class registry.
UIChangeEffectPtr newUIChangeEffect(const engine::Agent::Ptr& agent);

}  // namespace velmora
