// State 9: he runs every step to the target his position rule gives, so the
// target follows the ball and possession.

#include "scripts/core/Role.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

void Role::moveForward() {
    changeAction("Run");
    ruleMove();
}

void Role::ruleMove() {
    stopMove();
    startMove([this](double, double dt) {
        if (rule_) goTo(rule_->getTarget(scene_, *this), dt);
    });
}

}  // namespace velmora::match
