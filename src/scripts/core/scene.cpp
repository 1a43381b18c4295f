/*
 * Fills a new scene record with timed headless ports, which its owner may replace afterwards, and
 * projects logic points to the screen.
 */
#include "scripts/core/scene.hpp"

#include "scripts/core/headlessPorts.hpp"
#include "scripts/core/logicPosition.hpp"

namespace velmora::match {

// The ports are built from the members, as the parameters are already moved from; so the agents
// and `tables` must stay declared before `steps` and the ports.
Scene::Scene(engine::Agent::Ptr root, engine::Agent::Ptr base, engine::Agent::Ptr rt, std::shared_ptr<const Tables> t)
    : rootAgent(std::move(root)),
      baseAgent(std::move(base)),
      rtAgent(std::move(rt)),
      tables(std::move(t)),
      steps(rtAgent),
      animations(std::make_shared<TimedAnimations>(baseAgent, tables->actions)),
      cutIns(std::make_shared<TimedCutIns>(rootAgent, baseAgent, tables->cutIns)),
      effects(std::make_shared<TimedEffects>(rootAgent, tables->cutIns)),
      display(std::make_shared<HeadlessDisplay>(rootAgent)) {}

// Reads the switch on each call, since `debug` is assigned only after construction.
Point Scene::project(double x, double y) const { return logicPosition::parseXYZ(x, y, debug.useLogicMap); }

}  // namespace velmora::match
