#include "scripts/core/Referee.hpp"

#include "scripts/core/Ball.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

namespace {
constexpr double kBeside = 200;  // he stands this far off the ball across the pitch
constexpr double kFarBand = 100;
}  // namespace

void Referee::init() {
    move_ = scene_.steps.slot(phase());
    setPosition(0, 0);
    movespeed = kSpeed;
}

void Referee::createNode() {
    resetPosition();
    setDirection(1, 1);
}

// He follows the ball from beside it, on the far side unless the ball is far up the pitch.
void Referee::start() {
    startMove([this](double, double dt) {
        Point b = scene_.ball->getPosition();
        Point aim{b.x, b.y < -kFarBand ? b.y + kBeside : b.y - kBeside};
        MoveForward(aim, dt);
        if (getPosition() == aim) setDirection(b.x - posX, b.y - posY);
    });
}

void Referee::MoveForward(Point aim, double dt) { goTo(aim, dt); }

}  // namespace velmora::match
