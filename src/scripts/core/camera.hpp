#pragma once
// The match camera as logic: where it looks and how wide it sees, its
// following of the ball, its moves and its zoom. A goal's celebration ends
// when the camera arrives at the celebration spot, so the camera is part of
// play; the drawn scene puts the drawn camera where this one is.

#include <functional>
#include <memory>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "scripts/core/pitch.hpp"

namespace velmora::match {

class Ball;

class Camera {
public:
    static constexpr double kStep = 15;       // units a root frame when moving
    static constexpr double kZoomTime = 0.3;  // seconds
    static constexpr double kZoomed = 0.7;    // share of the field of view

    // At (0, 0) with the content size as its field of view.
    Camera(const engine::Agent::Ptr& rootAgent, double contentWidth = 960, double contentHeight = 640);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    Point position;
    double width, height;

    // Moves 15 units a frame along the direction taken now, and stops where
    // it is on the first frame that finds it closer than 15 to the target.
    // A move started during another ends the other, whose callback runs then.
    void moveTo(Point target, std::function<void()> arrived);
    bool movingTo() const { return move_ != 0; }
    // To 0.7 of the content size over 0.3 s, then the callback.
    void zoomIn(std::function<void()> zoomed);
    void zoomReset();
    // A field of view this many times what it is (the whole-pitch camera).
    void widen(double factor);
    // On every move of the ball, the camera is put on its screen point, floored.
    void follow(Ball& ball);
    void unfollow();
    bool following() const { return followed_ != nullptr; }

private:
    void endMove();
    std::weak_ptr<engine::Agent> root_;
    double contentWidth_, contentHeight_;
    engine::ListenerId move_ = 0, zoom_ = 0, follow_ = 0;
    std::function<void()> arrived_;
    Ball* followed_ = nullptr;
};

}  // namespace velmora::match
