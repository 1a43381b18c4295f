#pragma once
// How the ball is drawn: a spinning ball sprite lifted by its height, its
// shadow on the ground, a particle tail behind shots and a light trail
// behind high balls. Each frame the display is put where play has put the
// ball (`sync`); the trail records the ball's every move of play, and its
// points fade on the fixed-step agent, so it stands still with play.

#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Canvas.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/particle.hpp"
#include "kilnplugins/transition.hpp"
#include "scripts/scene/stages.hpp"

namespace velmora::match {
class Ball;
struct Scene;
}  // namespace velmora::match

namespace velmora::scene {

class BallNode {
public:
    static constexpr double kBaseScale = 0.6;
    static constexpr double kShadowDrop = 6;       // the shadow below the ball's point
    static constexpr double kTrailHalfWidth = 10;  // at full intensity and scale 1
    static constexpr double kTrailLife = 0.3;

    // The ball sprite's scale at height h above the ground, in the air.
    static double spriteScale(double height);
    // The shadow's scale under a ball at height h (0 on the ground).
    static double shadowScale(double height);

    BallNode(match::Ball& ball, match::Scene& scene, const Stages& stages);
    ~BallNode();
    BallNode(const BallNode&) = delete;
    BallNode& operator=(const BallNode&) = delete;

    void sync();

    const engine::Node::Ptr& root() const { return root_; }
    const engine::Node::Ptr& sprite() const { return sprite_; }
    const engine::Node::Ptr& shadow() const { return shadow_; }
    const particle::Emitter::Ptr& tail() const { return tail_; }
    // Segments of the light trail now on the pitch.
    std::size_t trailSegments() const;

private:
    struct TrailPoint {
        double x = 0, y = 0;  // screen point, the height added
        double nx = 0, ny = 0;
        bool hasNormal = false;
        double intensity = 1, scale = kBaseScale;
    };
    void recordTrail(double x, double y, double z, double scale);
    void onState(int state);

    match::Ball& ball_;
    match::Scene& scene_;
    engine::Agent::Ptr trailAgent_;  // under the fixed-step agent
    engine::Node::Ptr root_, trail_, sprite_, shadow_, debug_;
    particle::Emitter::Ptr tail_;
    std::shared_ptr<TrailPoint> last_;
    engine::ListenerId moving_ = 0, state_ = 0;
    bool tailShown_ = false;
};

}  // namespace velmora::scene
