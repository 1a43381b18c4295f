#include "scripts/core/Keeper.hpp"

namespace velmora::match {

// A ground pass never sends the goalkeeper after the ball.
void Keeper::prepareReceive(double, double) {}

// His state is not changed by the start of play; his guarding comes with the
// goalkeepers' play.
void Keeper::start() {}

}  // namespace velmora::match
