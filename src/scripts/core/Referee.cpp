#include "scripts/core/Referee.hpp"

#include "scripts/core/scene.hpp"

namespace velmora::match {

void Referee::init() {
    move_ = scene_.steps.slot(phase());
    setPosition(0, 0);
    movespeed = kSpeed;
}

void Referee::createNode() {
    resetPosition();
    setDirection(1, 1);
}

// Following the ball comes with the referee's play.
void Referee::start() {}

}  // namespace velmora::match
