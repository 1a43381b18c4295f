#pragma once
// The sprite effects of a shot, played on the footballer: the skill light
// before the skill button, at twice its size, and the spotlight of an
// ordinary shot. Each loops the action "action" of its sheet at the effects'
// rate of the cut-in table ("settings.AI.cutins") on the agent it is given
// and is removed after its length there, when `done` runs: never at the
// sprite's own end, so that a drawn match waits as long as a headless one. A
// sheet that cannot be read is logged, and the effect still ends on time.

#include <functional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"

namespace velmora::shotEffects {

struct Effect {
    const char* name;  // as the match names it
    const char* plist;
    double scale;
};
const std::vector<Effect>& effects();

// Plays the named effect on `node`; returns the effect's node, none when
// its sheet could not be read. An unknown name fails its check.
engine::Node::Ptr play(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, const std::string& name,
                       std::function<void()> done = {});

}  // namespace velmora::shotEffects
