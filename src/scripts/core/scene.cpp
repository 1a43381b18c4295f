#include "scripts/core/scene.hpp"

#include "scripts/core/logicPosition.hpp"

namespace velmora::match {

Scene::Scene(engine::Agent::Ptr root, engine::Agent::Ptr base, engine::Agent::Ptr rt, std::shared_ptr<const Tables> t)
    : rootAgent(std::move(root)),
      baseAgent(std::move(base)),
      rtAgent(std::move(rt)),
      tables(std::move(t)),
      steps(rtAgent),
      animations(std::make_shared<TimedAnimations>(baseAgent, tables->actions)) {}

Point Scene::project(double x, double y) const { return logicPosition::parseXYZ(x, y, debug.useLogicMap); }

void TimedAnimations::playOnce(Role&, const std::string& action, std::function<void()> done) {
    auto base = baseAgent_.lock();
    if (!base) return;
    base->timeout(actions_.seconds(action), std::move(done));
}

}  // namespace velmora::match
