// State 2: after the loose ball. He takes it once it is within reach and low;
// he aims a little ahead of a ball that rolls fast.

#include "kilnplugins/geomatry2d.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

namespace {
constexpr double kFastBall = 100;
constexpr double kTakeHeight = 10;
}  // namespace

void Role::chaseBall() {
    changeAction("Run");
    double reach = scene_.tables->numerica.canDribblingRange;
    Point b = scene_.ball->getPosition();
    if (geomatry2d::distance2(posX, posY, b.x, b.y) <= reach * reach) {
        changeState(Dribbling);
        return;
    }
    startMove([this](double, double dt) { chaseStep(dt); });
}

void Role::chaseStep(double dt) {
    Ball& ball = *scene_.ball;
    switch (ball.getState()) {
        case Ball::Free:
        case Ball::Bouncing: break;
        case Ball::Controlled: return resetState();
        default: return;  // in the air, shot, dead or caught: he stands
    }
    double reach = scene_.tables->numerica.canDribblingRange;
    Point b = ball.getPosition();
    if (geomatry2d::distance2(posX, posY, b.x, b.y) <= reach * reach && ball.getHeight() < kTakeHeight) {
        changeState(Dribbling);
        return;
    }
    auto dir = ball.getDirection();
    if (dir && ball.getSpeed() > kFastBall) {
        runToward(Point{b.x + reach * dir->x, b.y + reach * dir->y}, dt);
    } else {
        runToward(b, dt);
    }
}

}  // namespace velmora::match
