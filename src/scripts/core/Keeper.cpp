/*
 * Moves the goalkeeper by functions that run every step and read the ball afresh each time.
 * Guarding in focusBall is his resting movement; reaching a loose ball switches him to Dribbling,
 * and taking the ball in changeDribbling leads straight into a pass. A shot replaces the guarding
 * by one of two saves: a catch is reported to the match, which answers with half time or a
 * restart, while a miss ends back in focusBall.
 */
#include "scripts/core/Keeper.hpp"

#include "kilnplugins/geomatry2d.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"
#include "scripts/rule/AIRule.hpp"

namespace velmora::match {

namespace {
constexpr double kReferenceX = 1600;  // 100 behind his goal line

bool loose(const Ball& ball) { return ball.getState() == Ball::Free || ball.getState() == Ball::Bouncing; }

// The squared distance from p to the segment from a to b.
double segmentDistance2(Point p, Point a, Point b) {
    double vx = b.x - a.x, vy = b.y - a.y;
    double len2 = vx * vx + vy * vy;
    // t is the place along the segment nearest to p, held to 0..1 so that it never leaves the
    // ends. With p (10, 3), a (0, 0) and b (20, 0), t is 200 / 400 = 0.5 and the result 9. When a
    // and b coincide, t stays 0 and the distance to a counts.
    double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return geomatry2d::distance2(p.x, p.y, a.x + t * vx, a.y + t * vy);
}
}  // namespace

// A ground pass never sends the goalkeeper after the ball.
void Keeper::prepareReceive(double, double) {}

void Keeper::start() { focusBall(); }

// The point on the line from the reference point g to the ball, at x offset o from g. For side 2,
// with g at 1600, o = -150 and the ball at (1100, 200), the share is -150 / -500 = 0.3, so he
// stands at (1450, 60).
Point Keeper::guardPoint(Point g, double o) const {
    Point b = scene_.ball->getPosition();
    // A ball level with the reference point has no line to it: he guards the middle.
    if (b.x == g.x) return {g.x + o, g.y};
    return {g.x + o, g.y + (b.y - g.y) * o / (b.x - g.x)};
}

void Keeper::focusBall() {
    bool second = getTeamID() == 2;
    Point g{second ? kReferenceX : -kReferenceX, 0};
    double o = second ? -kGuardLine : kGuardLine;
    startMove([this, g, o](double, double dt) {
        Ball& ball = *scene_.ball;
        Point b = ball.getPosition();
        setDirection(b.x - posX, b.y - posY);
        double d2 = geomatry2d::distance2(posX, posY, b.x, b.y);
        // The nearer test must come first, since a ball within 30 is also within 150 and he would
        // otherwise keep walking instead of taking it.
        if (loose(ball) && d2 < kTakeDistance * kTakeDistance) {
            changeState(Dribbling);
            return;
        }
        if (loose(ball) && d2 < kGuardLine * kGuardLine) {
            auto [dx, dy] = geomatry2d::normalize(b.x - posX, b.y - posY);
            keeperStep(dx, dy, dt);
            return;
        }
        Point p = guardPoint(g, o);
        // The small tolerance keeps him from stepping back and forth over the point once he is
        // there.
        if (geomatry2d::distance2(posX, posY, p.x, p.y) <= kStandWithin * kStandWithin) return;
        auto [dx, dy] = geomatry2d::normalize(p.x - posX, p.y - posY);
        keeperStep(dx, dy, dt);
    });
}

void Keeper::changeDribbling(Role* rival) {
    stopMove();
    Ball& ball = *scene_.ball;
    // A ball in any state but loose or already his own is not taken; then only the rival, if
    // given, is dealt with.
    if (loose(ball) || ball.getMaster() == this) {
        ball.stopMove();
        ball.changeState(Ball::Controlled, this);
        if (team) team->getBall(this);
        if (team && team->rivalTeam) team->rivalTeam->lostBall();
        preparePassBall();
        return;
    }
    // His slide frees the ball off the rival as an outfield footballer's does.
    if (rival) knockOff(rival);
}

void Keeper::preparePassBall() {
    std::vector<Role*> open;
    if (team) {
        for (const auto& mate : team->players()) {
            if (mate.get() == this) continue;
            double d = std::floor(geomatry2d::distance(posX, posY, mate->posX, mate->posY));
            if (d < kPassRange && !AIRule::safeLevel(scene_, *mate)) open.push_back(mate.get());
        }
    }
    // The random number is drawn only when somebody is open. It counts from 1, hence the - 1:
    // three open mates give the indices 0 to 2.
    Role* target =
        open.empty()
            ? nearestMate(*this)
            : open[static_cast<std::size_t>(scene_.random.whole(1, static_cast<std::int64_t>(open.size())) - 1)];
    changeState(Pass, StateArgs{.footballer = target});
}

void Keeper::saveSucceed(double, double) {
    stopMove();
    std::weak_ptr<Role> weak = weak_from_this();
    // The callback holds him weakly, so it does nothing if he is gone by the time the action ends.
    // Otherwise it ends the watch below, caught or not.
    playAction("Catching", [weak] {
        if (auto self = weak.lock()) self->stopMove();
    });
    // The ball's path of each step is tested, so that a fast shot cannot pass through him between two steps.
    auto last = std::make_shared<Point>(scene_.ball->getPosition());
    startMove([this, last](double, double) {
        Ball& ball = *scene_.ball;
        Point now = ball.getPosition();
        Point from = *last;
        *last = now;
        // Leaving here still keeps the new position in `last`, so the next step's segment starts
        // where this one ended.
        if (ball.getState() != Ball::Dead || !ball.moving() || !ball.insidePitch()) return;
        Point me = getPosition();
        if (segmentDistance2(me, from, now) >= kCatchDistance * kCatchDistance) return;
        ball.stopParticle();
        ball.stopMove();
        ball.setPosition(me.x, me.y);
        ball.changeState(Ball::Caught);
        stopMove();
        if (!scene_.match) return;
        scene_.match->clearSpeaialRecord();
        if (scene_.match->isPrepareSecondHalf()) {
            scene_.match->changeToSecondHalf();
        } else {
            // goalKick takes the side the kick is given against, so the rival's side is passed and
            // his own team kicks.
            scene_.match->goalKick(team && team->rivalTeam ? team->rivalTeam->getIndex() : 3 - getTeamID());
        }
    });
}

void Keeper::saveFailed(double x, double y) {
    auto [dx, dy] = geomatry2d::normalize(x - posX, y - posY);
    // The direction is fixed once at the start, so he dives in a straight line and does not follow
    // the ball.
    startMove([this, dx = dx, dy = dy](double, double dt) { keeperStep(dx, dy, dt); });
    std::weak_ptr<Role> weak = weak_from_this();
    playAction("Catching", [weak] {
        auto self = std::static_pointer_cast<Keeper>(weak.lock());
        if (!self) return;
        self->stopMove();
        self->focusBall();
    });
}

// Nothing sends a goalkeeper after the ball; were he sent, he would take a
// loose ball within reach and otherwise guard his goal.
void Keeper::chaseBall() {
    Ball& ball = *scene_.ball;
    if (!loose(ball)) return focusBall();
    double reach = scene_.tables->numerica.canDribblingRange;
    startMove([this, reach](double, double dt) {
        Ball& b = *scene_.ball;
        // Asked again every step, because somebody else may take the ball while he is on his way.
        if (!loose(b)) return focusBall();
        Point p = b.getPosition();
        if (geomatry2d::distance2(posX, posY, p.x, p.y) <= reach * reach) {
            changeState(Dribbling);
            return;
        }
        auto [dx, dy] = geomatry2d::normalize(p.x - posX, p.y - posY);
        keeperStep(dx, dy, dt);
    });
}

}  // namespace velmora::match
