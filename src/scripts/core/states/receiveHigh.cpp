// State 11: under a high ball. He waits a little beyond its landing point,
// facing back along its flight, and goes after it once it has come down.

#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

namespace {
constexpr double kBeyondLanding = 30;  // a rival's distance; a pass's own receiver is given 10
}  // namespace

void Role::prepareReceiveHigh(double x, double y, std::optional<double> distance) {
    stopMove();
    double d = distance.value_or(kBeyondLanding);
    Point dir = scene_.ball->getDirection().value_or(Point{});
    Point spot{x + d * dir.x, y + d * dir.y};
    startMove([this, spot](double, double dt) {
        Ball& ball = *scene_.ball;
        if (ball.getState() != Ball::InAir) {
            changeState(ChaseBall);
            return;
        }
        goTo(spot, dt);
        if (getPosition() == spot) {
            if (auto flight = ball.getDirection()) setDirection(-flight->x, -flight->y);
        }
    });
}

}  // namespace velmora::match
