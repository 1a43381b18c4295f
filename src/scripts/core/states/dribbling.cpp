// State 3: he takes a loose ball (or his own) and dribbles toward his rule's
// target, deciding every step whether to shoot or to pass; given a rival
// holding the ball, he knocks it off him instead.

#include "kilnplugins/geomatry2d.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"
#include "scripts/rule/AIRule.hpp"

namespace velmora::match {

namespace {
constexpr double kDribbleEnergy = 0.2;
constexpr double kKnockOffSpeed = 200;
}  // namespace

void Role::changeDribbling(Role* rival) {
    stopMove();
    labelShown = true;
    takeOrKnockOff(rival);
}

void Role::takeOrKnockOff(Role* rival) {
    Ball& ball = *scene_.ball;
    int state = ball.getState();
    if (state == Ball::Free || state == Ball::Bouncing || ball.getMaster() == this) {
        ball.stopMove();
        ball.changeState(Ball::Controlled, this);
        ruleMoveDribbling();
        if (team) team->getBall(this);
        if (team && team->rivalTeam) team->rivalTeam->lostBall();
        return;
    }
    if (rival) knockOff(rival);
}

// He stays in state 3 without the ball and without movement.
void Role::knockOff(Role* rival) {
    bool loose = rival->State == Dribbling || rival->State == Trip;
    if (!loose) return;  // a shooter, or a rival in any other state, keeps it
    if (rival->State == Dribbling) rival->changeState(Defense);
    Ball& ball = *scene_.ball;
    ball.changeState(Ball::Free);
    ball.moveForward(kKnockOffSpeed, facing_.x, facing_.y);
}

void Role::ruleMoveDribbling() {
    changeAction("Run");
    stopMove();
    startMove([this](double, double dt) {
        addEnergy(kDribbleEnergy);
        Point target = rule_ ? rule_->getTarget(scene_, *this) : getPosition();
        double step = movespeed * dt;
        if (!(step * step < geomatry2d::distance2(posX, posY, target.x, target.y))) {
            changeState(Pass, StateArgs{.footballer = AIRule::getPassTarget(scene_, *this)});
            return;
        }
        auto [dx, dy] = geomatry2d::normalize(target.x - posX, target.y - posY);
        runAlong(dx, dy, dt);
        withBallMove(dx, dy);
        Role* mate = AIRule::shouldPass(scene_, *this);
        if (AIRule::shouldShoot(scene_, *this)) {
            changeState(Shoot);
        } else if (mate) {
            changeState(Pass, StateArgs{.footballer = mate});
        }
    });
}

}  // namespace velmora::match
