#pragma once
// The pop-in and pop-out of popups and dialogs: the node's scale in timed
// steps, with every touch blocked for 0.48 s from the start, longer than the
// steps take. The callback runs once when the effect ends: after the last
// step, when the node goes, or (at the next frame) when there is no node or
// live agent to play on. An agent removed part way stops it without one.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/kiln_ex.hpp"

namespace velmora {

class TwoUIEffect : public KilnObject {
public:
    static constexpr const char* kClass = "gameui.TwoUIEffect";
    struct Step {
        double from, to, seconds;
    };
    // 0 → 1.1 → 0.95 → 1 and 1 → 1.1 → 0.
    static const std::vector<Step>& popIn();
    static const std::vector<Step>& popOut();

    // `new`: keeps the agent.
    void init(engine::Agent::Ptr agent) { rtAgent = std::move(agent); }
    void initEffectScale(const engine::Node::Ptr& node, std::function<void()> callback = {});
    void closeEffectScale(const engine::Node::Ptr& node, std::function<void()> callback = {});

    engine::Agent::Ptr rtAgent;

private:
    void play(const engine::Node::Ptr& node, const std::vector<Step>& steps, std::function<void()> callback);
};
using TwoUIEffectPtr = std::shared_ptr<TwoUIEffect>;

// `new` through the class registry.
TwoUIEffectPtr newTwoUIEffect(const engine::Agent::Ptr& agent);

}  // namespace velmora
