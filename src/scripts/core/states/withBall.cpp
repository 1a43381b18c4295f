// The states of play with the ball and against it: 3 holding or knocking the
// ball off a rival, 4 deciding on a tackle, 5 sliding, 6 stealing, 7 passing,
// 8 shooting and 14 marking. Their decisions come with the footballers'
// attacking and defending play; until then entering one of them only stops
// the footballer where he is.

#include "scripts/core/Role.hpp"

namespace velmora::match {

void Role::changeDribbling(Role*) { stopMove(); }
void Role::prepareIntercept(Role*) { stopMove(); }
void Role::tackling(Role*) { stopMove(); }
void Role::steal(Role*) { stopMove(); }
void Role::passBall(Role*) { stopMove(); }
void Role::shoot() { stopMove(); }
void Role::defenseState() { stopMove(); }

}  // namespace velmora::match
