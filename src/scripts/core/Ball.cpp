#include "scripts/core/Ball.hpp"

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/geomatry2d.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

namespace {
constexpr double kGra = 15;                // gravity of a high flight, before the time factor
constexpr double kLowBallAccelerated = 2;  // speed a rolling ball loses per step
constexpr double kVgRatio = 0.5;           // upward to horizontal launch speed of a high ball
constexpr double kFlightTimeFactor = 5;    // each step advances a high flight by 5 steps' time
constexpr double kMaxRollUpSpeed = 50;
constexpr double kDefaultRollSpeed = 500;

}  // namespace

// What one movement has reported (after a goal or a ball found outside it
// reports nothing more), and the way its last step went.
struct Ball::Watch {
    bool reported = false;
    bool moved = false;
    Point from, to;
};

Ball::Ball(Scene& scene) : scene_(scene), slot_(scene.steps.slot(StepOrder::Phase::Ball)) {
    const ZoneTable& zones = scene.tables->map_area;
    pitch_ = zones.box(100);
    leftGoal_ = zones.box(101);
    rightGoal_ = zones.box(102);
}

std::shared_ptr<Ball> Ball::createBall(Scene& scene) {
    std::shared_ptr<Ball> ball(new Ball(scene));
    ball->setPosition(0, 0, 0);
    return ball;
}

void Ball::changeState(int state, Role* footballer) {
    if (state != state_) scene_.note([&](TraceLine& l) { l << "ball" << state; });
    state_ = state;
    // Only a controlled ball has a master; the last one stays its previous holder.
    if (state != Controlled) master_ = nullptr;
    if (state == Controlled) master_ = preMaster_ = footballer;
    if (state == Free || state == Controlled) trailing_ = false;
    if (state == InAir || state == Bouncing) trailing_ = true;
    evChangeState.fire(state);
}

void Ball::setPosition(double x, double y, double z) {
    x_ = x;
    y_ = y;
    z_ = z;
    double h = -z;
    scale_ = z < 0 ? baseScale * (1 + h / 200) : baseScale;
    evMoving.fire(*this, x, y, z, scale_);
}

Point Ball::getScreenPosition() const {
    Point p = scene_.project(x_, y_);
    return {p.x, p.y + z_};
}

void Ball::startMove(StepOrder::Fn step) {
    check(static_cast<bool>(step), "role:startMove需要给定move方法");
    stopMove();
    slot_.install(std::move(step));
}

void Ball::stopMove() {
    if (!slot_.installed()) return;
    dir_.reset();
    speed_ = 0;
    slot_.clear();
}

bool Ball::watchGoals(Watch& w) {
    if (w.reported) return false;
    // The whole way of the last step is tested: a shot from a sharp angle can
    // cross the goal line between the posts and be beside the goal at its
    // next point. A ball put elsewhere since is tested where it stands.
    Point now{x_, y_};
    Point from = w.moved && w.to == now ? w.from : now;
    std::optional<double> in = leftGoal_.crossedStrictly(from, now);
    bool left = in.has_value();
    if (!left) in = rightGoal_.crossedStrictly(from, now);
    if (!in) return false;
    if (scene_.match) scene_.match->clearSpeaialRecord();
    changeState(Dead);
    w.reported = true;
    // It rests where its way last was in the goal.
    double x = *in < 1 ? from.x + (now.x - from.x) * *in : x_;
    double y = *in < 1 ? from.y + (now.y - from.y) * *in : y_;
    if (!left || *in < 1) setPosition(x, y, left ? z_ : 0);
    stopMove();
    stopParticle();
    engine::log::print(std::string("进球 ") + (preMaster_ ? preMaster_->index : std::string("-")) + " " +
                       engine::numberText(static_cast<std::int64_t>(state_)));
    if (scene_.match) scene_.match->goal(left ? 2 : 1);
    return true;
}

void Ball::watchPitch(Watch& w, bool rolling) {
    if (w.reported || pitch_.holdsStrictly(x_, y_)) return;
    w.reported = true;
    double x = x_, y = y_;
    if (rolling) {
        if (scene_.match) scene_.match->clearSpeaialRecord();
        stopParticle();
        changeState(Dead);
        engine::log::print("球超出范围 " + engine::numberText(x) + " " + engine::numberText(y));
    }
    // Reported on the next step, when everything that ran this step has seen the ball.
    std::weak_ptr<Ball> weak = weak_from_this();
    scene_.rtAgent->timeout(0, [weak, x, y] {
        auto ball = weak.lock();
        if (!ball) return;
        ball->stopMove();
        if (ball->scene_.match) ball->scene_.match->outField(x, y);
    });
}

void Ball::rollStep(Watch& w, double& up, double dt) {
    if (speed_ <= 0 || state_ == Caught) return stopMove();
    if (watchGoals(w)) return;
    watchPitch(w, true);
    Point d = dir_.value_or(Point{});
    speed_ -= kLowBallAccelerated;
    double x = x_ + speed_ * dt * d.x;
    double y = y_ + speed_ * dt * d.y;
    double z = z_ - up * dt;
    up -= kLowBallAccelerated;
    if (z >= 0 && up <= 0) up = -up * 0.5;  // bounces at half its falling speed
    w.moved = true;
    w.from = Point{x_, y_};
    w.to = Point{x, y};
    setPosition(x, y, z);
}

void Ball::moveForward(std::optional<double> speed, double dx, double dy, std::optional<double> upSpeed) {
    double s = speed.value_or(kDefaultRollSpeed);
    double up = upSpeed.value_or(s / 10);
    if (up > kMaxRollUpSpeed) up = kMaxRollUpSpeed;
    auto w = std::make_shared<Watch>();
    startMove([this, w, up](double, double dt) mutable { rollStep(*w, up, dt); });
    speed_ = s;
    dir_ = Point{dx, dy};
}

void Ball::moveToPos(double speed, double tx, double ty) {
    auto [dx, dy] = geomatry2d::normalize(tx - x_, ty - y_);
    changeState(Free);
    moveForward(speed, dx, dy);
}

void Ball::shootToPos(double speed, double tx, double ty) {
    auto [dx, dy] = geomatry2d::normalize(tx - x_, ty - y_);
    tail_ = true;
    changeState(Dead);
    moveForward(speed, dx, dy, 0.0);
}

void Ball::flightStep(Watch& w, double& vx, double& vy, double& up, double dt) {
    bool landed = false;
    if (z_ >= 0 && up <= 0) {
        changeState(Bouncing);
        up = -up * 0.5;
        vx *= 0.8;
        vy *= 0.8;
        if (up <= 10) {
            changeState(Free);
            up = 0;
            landed = true;
        }
    }
    double t = kFlightTimeFactor * dt;
    double x = x_ + vx * t, y = y_ + vy * t;
    up -= kGra * t;
    double z = z_ - up * t;
    if (landed) stopMove();  // the bounces have died down; this step still completes
    setPosition(x, y, z);
    // A high ball has no goal test: over a goal line it is out of play.
    watchPitch(w, false);
}

void Ball::parabolaToPos(double tx, double ty) {
    changeState(InAir);
    double d = geomatry2d::distance(x_, y_, tx, ty);
    auto [dx, dy] = geomatry2d::normalize(tx - x_, ty - y_);
    double t = std::sqrt(2 * kVgRatio * d / kGra);
    double v = 2 * kVgRatio * kGra * t;
    double vx = v * dx, vy = v * dy, up = v * 0.5;
    auto w = std::make_shared<Watch>();
    startMove([this, w, vx, vy, up](double, double dt) mutable { flightStep(*w, vx, vy, up, dt); });
    dir_ = Point{dx, dy};
}

void Ball::homming() {
    stopParticle();
    changeState(Free);
    stopMove();
    setPosition(0, 0, 0);
    show();
}

}  // namespace velmora::match
