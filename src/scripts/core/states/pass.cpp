// State 7: the pass. He aims at the target with an error that grows with the
// pass's length, then plays it along the ground or high, and sends both
// teams after the ball.

#include <algorithm>
#include <cmath>

#include "kilnplugins/geomatry2d.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"
#include "scripts/rule/AIRule.hpp"

namespace velmora::match {

namespace {
constexpr double kBallAhead = 30;
constexpr double kPassEnergy = 20;
constexpr double kReceiverBeyond = 10;
constexpr double kHighUnderPressure = 0.5;

// A ground pass rolls just far enough to reach its aim, losing 2 a step at 60 steps a second.
double groundSpeed(double distance) { return 1.2 * std::sqrt(distance * 2 * 2 * 60); }
}  // namespace

Role* nearestMate(const Role& passer) {
    if (!passer.team) return nullptr;
    Role* nearest = nullptr;
    double best = 0;
    for (const auto& mate : passer.team->players()) {
        if (mate.get() == &passer || mate->index == "GK") continue;
        double d = geomatry2d::distance2(mate->posX, mate->posY, passer.posX, passer.posY);
        if (!nearest || d < best) {
            nearest = mate.get();
            best = d;
        }
    }
    return nearest;
}

void Role::passBall(Role* target) {
    if (!target) target = AIRule::getPassTarget(scene_, *this);
    if (!target) target = nearestMate(*this);
    stopMove();
    if (!target) return;
    const Numerica& n = scene_.tables->numerica;
    double length = geomatry2d::distance(posX, posY, target->posX, target->posY);
    double r = std::min(length * n.lowPassError, n.lowPassErrorMasDis);
    double rx = scene_.random.between(-r / 2, r / 2);
    double m2 = r * r - rx * rx;
    double m = m2 > 0 ? std::sqrt(m2) : 1;
    double ry = scene_.random.between(-m, m);
    Point aim{target->posX + rx, target->posY + ry};
    setDirection(aim.x - posX, aim.y - posY);
    Ball& ball = *scene_.ball;
    ball.stopMove();
    auto [dx, dy] = geomatry2d::normalize(aim.x - posX, aim.y - posY);
    if (dx == 0 && dy == 0) std::tie(dx, dy) = std::pair{facing_.x, facing_.y};
    ball.setPosition(posX + kBallAhead * dx, posY + kBallAhead * dy);
    playInState("PrePass", [this, target, aim, length] {
        scene_.playSound("battle_pass");
        double pressure = AIRule::safeLevel(scene_, *this).value_or(1);
        bool high = !scene_.debug.allNormalPass &&
                    (pressure < kHighUnderPressure || length >= scene_.tables->numerica.maxLowBallDis);
        scene_.note([&](TraceLine& l) {
            l << "pass" << (team ? team->initIndex : 0) << index << target->index << (high ? "high" : "ground") << aim.x
              << aim.y;
        });
        Ball& b = *scene_.ball;
        b.changeState(Ball::Free);
        if (high) {
            b.parabolaToPos(aim.x, aim.y);
            target->changeState(ReceiveHigh, StateArgs{.point = aim, .distance = kReceiverBeyond});
            if (team && team->rivalTeam) team->rivalTeam->prepareReceiveBall(aim.x, aim.y);
        } else {
            target->prepareReceive(aim.x, aim.y);
            double d = geomatry2d::distance(b.posX(), b.posY(), aim.x, aim.y);
            b.moveToPos(groundSpeed(d), aim.x, aim.y);
            if (team && team->rivalTeam) team->rivalTeam->prepareChaseBall(aim.x, aim.y);
            if (team) team->prepareChaseBall(aim.x, aim.y);
        }
        addEnergy(kPassEnergy);
        std::weak_ptr<Role> weak = weak_from_this();
        playAction("Pass", [weak] {
            if (auto self = weak.lock()) self->resetState();
        });
    });
}

}  // namespace velmora::match
