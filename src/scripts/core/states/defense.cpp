// State 14: marking. He follows the rival he marks while that rival stays in
// his defence zones, tackles or steals when the rival dribbles close, and
// otherwise holds his rule's position; every step he picks whom to mark.

#include "kilnplugins/geomatry2d.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

namespace {
constexpr double kAhead = 50;   // the dribbler's predicted point along his facing
constexpr double kTackle = 60;  // tackles when that point is closer than this
constexpr double kSteal = 30;   // steals when the dribbler himself is closer than this
}  // namespace

void Role::defenseState() {
    stopMove();
    ruleMoveDefense();
}

void Role::ruleMoveDefense() {
    startMove([this](double, double dt) {
        if (defenseTarget && !testInDefArea(defenseTarget->posX, defenseTarget->posY)) defenseTarget = nullptr;
        if (Role* rival = defenseTarget) {
            Point f = rival->getDirection();
            Point p{rival->posX + kAhead * f.x, rival->posY + kAhead * f.y};
            double dp = geomatry2d::distance(posX, posY, p.x, p.y);
            double dr = geomatry2d::distance(posX, posY, rival->posX, rival->posY);
            if (rival->State == Dribbling) {
                if (dp < kTackle && canTackle) return changeState(Intercept, StateArgs{.footballer = rival});
                if (dr < kSteal && canSteal) return changeState(Steal, StateArgs{.footballer = rival});
            }
            if (dp > movespeed * dt) {
                auto [dx, dy] = geomatry2d::normalize(p.x - posX, p.y - posY);
                runAlong(dx, dy, dt);
            }
        } else if (rule_) {
            goTo(rule_->getTarget(scene_, *this), dt);
        }
        findDefenseTarget();
    });
}

void Role::findDefenseTarget() {
    if (!team || !team->rivalTeam) return;
    auto markers = [this](const Role* rival) {
        int n = 0;
        for (const auto& mate : team->players())
            if (mate.get() != this && mate->defenseTarget == rival) ++n;
        return n;
    };
    bool second = getTeamID() == 2;
    auto nearerOwnLine = [second](const Role& a, const Role& b) { return second ? a.posX > b.posX : a.posX < b.posX; };
    Role* candidate = defenseTarget;
    int held = candidate ? markers(candidate) : 0;
    for (const auto& rival : team->rivalTeam->players()) {
        if (!testInDefArea(rival->posX, rival->posY)) continue;
        int n = markers(rival.get());
        bool better = !candidate || n < held ||
                      (n == held && (rival->State == Dribbling ||
                                     (candidate->State != Dribbling && nearerOwnLine(*rival, *candidate))));
        if (better) {
            candidate = rival.get();
            held = n;
        }
    }
    defenseTarget = candidate;
}

}  // namespace velmora::match
