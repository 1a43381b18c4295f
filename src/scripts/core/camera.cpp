/*
 * Moves, zooms and pans the match's view through listeners on the root agent's frame event and the
 * ball's move event. Each motion keeps its listener's id, with 0 for none running, and a new
 * motion replaces the one of its kind. Moving and following both write the position, while zooming
 * writes only the width and height. The root is held weakly, so no move or zoom starts once it is
 * gone.
 */
#include "scripts/core/camera.hpp"

#include <cmath>

#include "kilnplugins/geomatry2d.hpp"
#include "scripts/core/Ball.hpp"

namespace velmora::match {

Camera::Camera(const engine::Agent::Ptr& rootAgent, double w, double h)
    : width(w), height(h), root_(rootAgent), contentWidth_(w), contentHeight_(h) {}

Camera::~Camera() {
    unfollow();
    if (auto root = root_.lock()) {
        if (move_) root->enterFrame.remove(move_);
        if (zoom_) root->enterFrame.remove(zoom_);
    }
}

// Id and callback are cleared before the callback runs, so it can start another move without
// ending this one a second time.
void Camera::endMove() {
    if (auto root = root_.lock(); root && move_) root->enterFrame.remove(move_);
    move_ = 0;
    auto done = std::move(arrived_);
    arrived_ = nullptr;
    if (done) done();
}

void Camera::moveTo(Point target, std::function<void()> arrived) {
    if (move_) endMove();
    auto root = root_.lock();
    if (!root) return;
    auto [dx, dy] = geomatry2d::normalize(target.x - position.x, target.y - position.y);
    arrived_ = arrived ? std::move(arrived) : [] {};
    move_ = root->enterFrame.add([this, target, dx = dx, dy = dy](double, double) {
        // Tested before the step, so the camera stops short instead of overshooting: from 40 units
        // away it steps to 25, then to 10, and the third frame ends the move there.
        if (geomatry2d::distance2(position.x, position.y, target.x, target.y) < kStep * kStep) return endMove();
        position.x += kStep * dx;
        position.y += kStep * dy;
    });
}

void Camera::zoomIn(std::function<void()> zoomed) {
    auto root = root_.lock();
    if (!root) return;
    if (zoom_) root->enterFrame.remove(zoom_);
    double start = root->time();
    std::weak_ptr<engine::Agent> weak = root;
    zoom_ = root->enterFrame.add([this, start, weak](double time, double) {
        double t = std::min((time - start) / kZoomTime, 1.0);
        // Halfway through, t is 0.5 and the share 1 - 0.3 * 0.5 = 0.85, so a content width of 960
        // becomes 816.
        double share = 1 - (1 - kZoomed) * t;
        width = contentWidth_ * share;
        height = contentHeight_ * share;
    });
    // The id marks this zoom: after a reset or a newer zoom, zoom_ differs and the timer leaves
    // the size alone.
    auto listener = zoom_;
    root->timeout(kZoomTime, [this, weak, listener, zoomed = std::move(zoomed)] {
        // A reset during the zoom keeps the content size; the callback runs either way.
        if (zoom_ == listener) {
            if (auto r = weak.lock()) r->enterFrame.remove(zoom_);
            zoom_ = 0;
            width = contentWidth_ * kZoomed;
            height = contentHeight_ * kZoomed;
        }
        if (zoomed) zoomed();
    });
}

void Camera::zoomReset() {
    if (auto root = root_.lock(); root && zoom_) root->enterFrame.remove(zoom_);
    zoom_ = 0;
    width = contentWidth_;
    height = contentHeight_;
}

void Camera::widen(double factor) {
    width *= factor;
    height *= factor;
}

void Camera::follow(Ball& ball) {
    if (followed_ == &ball) return;
    unfollow();
    followed_ = &ball;
    follow_ = ball.evMoving.add([this](Ball& b, double, double, double, double) {
        Point p = b.getScreenPosition();
        position = {std::floor(p.x), std::floor(p.y)};
    });
}

// Reaches the ball through a plain pointer, so a followed ball has to outlive the following.
void Camera::unfollow() {
    if (followed_) followed_->evMoving.remove(follow_);
    followed_ = nullptr;
    follow_ = 0;
}

}  // namespace velmora::match
