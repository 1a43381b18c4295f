#pragma once
// The team attribute radar (`CreatePentagon`): five triangles between the
// centre and each pair of neighbouring vertices, each showing the part of
// "res://res/special/pentagon.png" that lies under it (texture coordinates
// equal to the vertex coordinates), so the pentagon cuts its shape out of
// the picture. The values grow towards their targets, all at one speed, on a
// child agent of the one given, which its removal ends.
//
// Values are in the order upper left, top, upper right, lower right, lower
// left; the management centre gives speed, attack, defence, co-operation
// and technique. The texture is loaded once per run.

#include <array>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Canvas.hpp"
#include "engine/Node.hpp"

namespace velmora::pentagon {

inline constexpr const char* kTexture = "res://res/special/pentagon.png";
// Where the radar puts its host node.
inline constexpr double kHostX = 150, kHostY = -380;
inline constexpr std::array<double, 5> kScale{0.009300411522633745, 0.010867579908675798, 0.009868995633187773,
                                              0.009320388349514564, 0.009696969696969697};
inline constexpr double kTan16 = 0.2867453857588079, kTan34 = 0.6745085168424267;

using Values = std::array<double, 5>;
struct Point {
    double x = 0, y = 0;
};
// The five vertices for the values, in the values' order.
std::array<Point, 5> vertices(double cx, double cy, const Values& v);
// The five triangles (centre, first, second), fifteen vertices, texture coordinates equal to the vertices.
std::vector<engine::Canvas::TexVertex> triangles(double cx, double cy, const Values& v);

}  // namespace velmora::pentagon

namespace velmora {

class CreatePentagon : public std::enable_shared_from_this<CreatePentagon> {
public:
    // Makes the child agent, moves the host to (150, −380) and draws the start values.
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, double cx, double cy,
              const pentagon::Values& start);
    // Starts the growth towards the targets at `speed` units a second.
    void setPentagonInfo(double cx, double cy, const pentagon::Values& target, double speed);
    void remove();

    const pentagon::Values& values() const { return current_; }
    bool growing() const { return growing_; }
    bool removed() const { return !radar_; }
    const engine::Node::Ptr& radarNode() const { return radar_; }
    // The triangle nodes, one per triangle.
    const std::vector<engine::Node::Ptr>& triangleNodes() const { return triangles_; }

private:
    void step(double dt);
    engine::Agent::Ptr agent_;
    engine::Node::Ptr radar_;
    std::vector<engine::Node::Ptr> triangles_;
    double cx_ = 0, cy_ = 0, speed_ = 0;
    pentagon::Values current_{}, target_{};
    bool growing_ = false;
    engine::ListenerId frame_{};
};
using PentagonPtr = std::shared_ptr<CreatePentagon>;
PentagonPtr createPentagon(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, double cx, double cy,
                           const pentagon::Values& start);

}  // namespace velmora
