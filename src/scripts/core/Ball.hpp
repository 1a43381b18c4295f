#pragma once
// The ball of a match: its position and height, its state, who controls it
// and who controlled it last, and the one movement that drives it. It rolls
// (a ground pass or a shot) or flies (a high pass), and while it moves it
// watches for a goal (a rolling ball over the whole way of each step) and for
// leaving the pitch, which it reports to the match.
// While a footballer controls it the ball has no movement of its own.
//
// Height is a signed z: 0 on the ground, negative above it.

#include <memory>
#include <optional>

#include "engine/Dispatcher.hpp"
#include "scripts/core/pitch.hpp"
#include "scripts/core/stepOrder.hpp"

namespace velmora::match {

class Role;
struct Scene;

class Ball : public std::enable_shared_from_this<Ball> {
public:
    enum : int { Free = 1, Controlled = 2, InAir = 3, Bouncing = 4, Dead = 5, Caught = 6 };
    static constexpr double baseScale = 0.6;

    // A free ball on the centre spot; its box tests come from the zone table.
    static std::shared_ptr<Ball> createBall(Scene& scene);
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    // State 2 makes `footballer` master and last controller; every other state clears the master.
    void changeState(int state, Role* footballer = nullptr);
    int getState() const { return state_; }
    Role* getMaster() const { return master_; }
    // The last footballer who took control; none until the first control.
    Role* getPreMaster() const { return preMaster_; }

    void setPosition(double x, double y, double z = 0);
    double posX() const { return x_; }
    double posY() const { return y_; }
    double posZ() const { return z_; }
    Point getPosition() const { return {x_, y_}; }
    double getHeight() const { return -z_; }
    // The direction of the current or last movement; none after a stop.
    std::optional<Point> getDirection() const { return dir_; }
    double getSpeed() const { return speed_; }
    // Where the ball is drawn: the projected point with the height added.
    Point getScreenPosition() const;

    // Runs `step` every step in the ball's place of the step order, in place of
    // any movement before; a movement without a step function is a fault.
    void startMove(StepOrder::Fn step);
    void stopMove();
    bool moving() const { return slot_.installed(); }
    // Strictly inside the pitch's box.
    bool insidePitch() const { return pitch_.holdsStrictly(x_, y_); }

    // Rolls from here along the unit direction (dx, dy): ground speed 500 and an
    // upward speed of a tenth of it (at most 50) when not given. Keeps the state.
    void moveForward(std::optional<double> speed, double dx, double dy, std::optional<double> upSpeed = {});
    // A ground pass toward (tx, ty): free, rolling until its speed is spent.
    void moveToPos(double speed, double tx, double ty);
    // A shot toward (tx, ty) along the ground.
    void shootToPos(double speed, double tx, double ty);
    // A high pass whose first landing is (tx, ty).
    void parabolaToPos(double tx, double ty);
    // Back on the centre spot, free and shown.
    void homming();

    void hide() { visible_ = false; }
    void show() { visible_ = true; }
    bool visible() const { return visible_; }
    void stopParticle() { tail_ = false; }
    bool tailRunning() const { return tail_; }
    // Whether move events add points to the light trail.
    bool trailing() const { return trailing_; }

    // Every setPosition: the ball, x, y, z and the ball sprite's scale.
    engine::Dispatcher<Ball&, double, double, double, double> evMoving;
    // Every changeState: the new state.
    engine::Dispatcher<int> evChangeState;

private:
    explicit Ball(Scene& scene);
    struct Watch;
    bool watchGoals(Watch& w);
    void watchPitch(Watch& w, bool changeState);
    void rollStep(Watch& w, double& up, double dt);
    void flightStep(Watch& w, double& vx, double& vy, double& up, double dt);

    Scene& scene_;
    StepOrder::Slot slot_;
    Box pitch_, leftGoal_, rightGoal_;
    double x_ = 0, y_ = 0, z_ = 0;
    int state_ = Free;
    Role* master_ = nullptr;
    Role* preMaster_ = nullptr;
    double speed_ = 0;
    std::optional<Point> dir_;
    double scale_ = baseScale;
    bool trailing_ = true;
    bool visible_ = true;
    bool tail_ = false;
};

}  // namespace velmora::match
