// The conditions of the position rules. The last controller is the ball's
// last footballer to take control, kept after the ball goes free.

#include <map>

#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/scene.hpp"
#include "scripts/rule/positionRule.hpp"

namespace velmora::match::conditions {

namespace {
Role* lastController(const Scene& scene) { return scene.ball ? scene.ball->getPreMaster() : nullptr; }

template <class Test>
ConditionMaker plain(Test test) {
    return [test](const std::vector<engine::Value>&) -> ConditionTest { return test; };
}

const std::map<std::string, ConditionMaker>& vocabulary() {
    static const std::map<std::string, ConditionMaker> v{
        {"isInAtkArea", plain([](const Scene&, Role& r) { return r.isInAtkAlertArea(); })},
        {"isInDefArea", plain([](const Scene&, Role& r) { return r.isInDefAlertArea(); })},
        // Named without a test of its own; a rule that used it would never apply.
        {"isInOppoPenaltyArea", plain([](const Scene&, Role&) { return false; })},
        {"teamHandleBall", plain([](const Scene& s, Role& r) {
             Role* last = lastController(s);
             return last && last->team == r.team;
         })},
        {"oppoTeamHandleBall", plain([](const Scene& s, Role& r) {
             Role* last = lastController(s);
             return last && last->team != r.team;
         })},
        {"noOneHandleBall", plain([](const Scene& s, Role&) { return lastController(s) == nullptr; })},
        {"selfHandleBall", plain([](const Scene& s, Role& r) { return lastController(s) == &r; })},
        {"selfNotHandleBall", plain([](const Scene& s, Role& r) { return lastController(s) != &r; })},
    };
    return v;
}
}  // namespace

const ConditionMaker* find(const std::string& name) {
    auto it = vocabulary().find(name);
    return it == vocabulary().end() ? nullptr : &it->second;
}

}  // namespace velmora::match::conditions
