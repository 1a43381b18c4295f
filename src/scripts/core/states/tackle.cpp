// States 4 to 6: winning the ball back. The marker decides on a slide
// tackle (a chance roll, then a cool-down), slides at the rival's predicted
// point, and at the ball either fouls him or knocks the ball loose; or he
// steals it off a dribbler, which always succeeds once started.

#include "kilnplugins/geomatry2d.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"
#include "scripts/rule/formula.hpp"

namespace velmora::match {

namespace {
constexpr double kTackleCoolDown = 2;
constexpr double kStealCoolDown = 1;
constexpr double kSlideAhead = 100;
constexpr double kReach = 15;
constexpr double kStruckSpeed = 250;
constexpr double kWinEnergy = 50;
constexpr int kStealSkill = 10007;
}  // namespace

void Role::prepareIntercept(Role* rival) {
    stopMove();
    if (!rival) return;
    std::weak_ptr<Role> weak = weak_from_this();
    if (canTackle) {
        canTackle = false;
        scene_.rtAgent->timeout(kTackleCoolDown, [weak] {
            if (auto self = weak.lock()) self->canTackle = true;
        });
        if (formula::isHappen(scene_, "tackle", *this)) {
            passiveSkill(kStealSkill);
            changeState(Tackling, StateArgs{.footballer = rival});
            if (team) team->recordSteal();
            return;
        }
    }
    // Back to marking on the next step, unless something else has moved him on.
    std::uint64_t entry = stateEntries_;
    scene_.rtAgent->timeout(0, [weak, entry] {
        auto self = weak.lock();
        if (self && self->stateEntries_ == entry) self->changeState(Defense);
    });
}

void Role::tackling(Role* rival) {
    stopMove();
    if (!rival) return;
    Point f = rival->getDirection();
    auto [vx, vy] =
        geomatry2d::normalize(rival->posX + kSlideAhead * f.x - posX, rival->posY + kSlideAhead * f.y - posY);
    std::uint64_t slide = stateEntries_;
    auto contact = std::make_shared<std::uint64_t>(0);  // the state entry the contact made, if any
    startMove([this, rival, vx = vx, vy = vy, contact](double, double dt) {
        runAlong(vx, vy, dt);
        if (*contact) return;
        Ball& ball = *scene_.ball;
        if (geomatry2d::distance2(posX, posY, ball.posX(), ball.posY()) >= kReach * kReach) return;
        if (rival->State == Shoot) return;
        rival->changeState(Trip);
        if (formula::isHappen(scene_, "tackleFoul", *this)) {
            *contact = stateEntries_;
            foul(*rival);
            removeBuff(kStealSkill);
            return;  // he slides on
        }
        addEnergy(kWinEnergy);
        changeState(Dribbling, StateArgs{.footballer = rival});
        *contact = stateEntries_;
        // Knocked loose, the ball is struck on; a loose ball he met is simply his.
        if (ball.getState() != Ball::Controlled) ball.moveForward(kStruckSpeed, facing_.x, facing_.y);
        removeBuff(kStealSkill);
    });
    std::weak_ptr<Role> weak = weak_from_this();
    playAction("Tackling", [weak, slide, contact] {
        auto self = weak.lock();
        if (!self) return;
        // The slide ends in a chase, also after a knock-off that left him without the ball.
        bool sliding = self->stateEntries_ == slide;
        bool knockedOff = self->stateEntries_ == *contact && self->scene_.ball->getMaster() != self.get();
        if (!sliding && !knockedOff) return;
        self->scene_.playSound("battle_tackle");
        self->stopMove();
        self->changeState(ChaseBall);
    });
}

void Role::steal(Role* rival) {
    stopMove();
    if (!rival || !canSteal || rival->State == Shoot) return;
    canSteal = false;
    rival->changeState(Trip);
    std::weak_ptr<Role> weak = weak_from_this();
    // The cool-down runs from the end of the steal's action, also when that action is cut short.
    scene_.rtAgent->timeout(scene_.tables->actions.seconds("PreBreak") + kStealCoolDown, [weak] {
        if (auto self = weak.lock()) self->canSteal = true;
    });
    playInState("PreBreak", [this, rival] {
        if (team) team->recordSteal();
        scene_.ball->changeState(Ball::Free);
        changeState(Dribbling, StateArgs{.footballer = rival});
        addEnergy(kWinEnergy);
    });
}

void Role::foul(Role& victim) {
    int zone = victim.getNowArea();
    victim.changeState(Wait);
    if (team) team->recordFoul();
    if (scene_.match) scene_.match->foul(*this, zone);
}

}  // namespace velmora::match
