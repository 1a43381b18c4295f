/*
 * Draws the ball along two paths. sync copies the ball's present position, height, visibility and
 * tail flag onto the nodes, while the moving event drives recordTrail, which adds a strip of light
 * between the last recorded point and the new one. Neighbouring strips share a TrailPoint, so
 * fading one point dims both strips that meet there. The listeners capture this and the node keeps
 * references, so the ball and the scene must outlive it.
 */
#include "scripts/scene/ballNode.hpp"

#include <cmath>
#include <exception>

#include "engine/Log.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/presentations.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::scene {

namespace {
constexpr const char* kBallSheet = "res://res/ball/battle_football.plist";
constexpr const char* kTail = "res://res/ingame/ball_tail.plist";
constexpr const char* kTailTexture = "res://res/ingame/blockpot03.png";
constexpr const char* kShadow = "res://res/ingame/football_shadow.png";
constexpr double kGroundShadow = 1.2;

// The developer's tint of each ball state.
engine::Color stateTint(int state) {
    switch (state) {
        case 1: return {1, 1, 0, 1};
        case 2: return {1, 0, 0, 1};
        case 3: return {1, 0, 1, 1};
        case 4: return {0, 1, 1, 1};
        case 5: return {0, 0, 0, 1};
        default: return {1, 1, 1, 1};
    }
}
}  // namespace

// Grows with height as if nearing the viewer: at height 100 it is 0.6 * 1.5 = 0.9.
double BallNode::spriteScale(double height) { return height > 0 ? kBaseScale * (1 + height / 200) : kBaseScale; }

// Shrinks as the ball rises: at height 150 it is 0.6 * 150 / 300 = 0.3. On the ground it is 0.6 *
// 1.2 = 0.72, so it drops to just under 0.6 at the moment the ball leaves the ground.
double BallNode::shadowScale(double height) {
    return height > 0 ? kBaseScale * 150 / (height + 150) : kBaseScale * kGroundShadow;
}

BallNode::BallNode(match::Ball& ball, match::Scene& scene, const Stages& stages) : ball_(ball), scene_(scene) {
    // An agent of its own lets the destructor end the pending fades with one call.
    trailAgent_ = scene.rtAgent->newAgent();
    root_ = stages.stage->newNode();
    trail_ = engine::Node::create();
    root_->addChild(trail_);
    Animation::Ptr sheet = sheetOrNone("match", kBallSheet, static_cast<int>(scene.tables->numerica.footballFps));
    if (sheet) sprite_ = animation::newSpriteWith(root_, scene.rtAgent, sheet, SpriteAction{std::string("turn")});
    if (!sprite_) {
        sprite_ = engine::Node::create();
        root_->addChild(sprite_);
    }
    sprite_->setScale(kBaseScale);
    try {
        // The tail goes on with the root agent while play stands; its particles stay on the stage.
        tail_ = particle::newParticleEmitWithPlist(sprite_, kTail, scene.rootAgent, std::string(kTailTexture));
        // Stopped to agree with tailShown_, which starts false; sync acts only when the two flags
        // differ.
        tail_->stop();
    } catch (const std::exception& e) {
        // tail_ stays null when the emitter cannot be made, and sync tests for that.
        engine::log::print(std::string("match: cannot read ") + kTail + ": " + e.what());
    }
    shadow_ = picture(stages.groundStage, kShadow);
    debug_ = stages.stage->newNode();
    debug_->setMaskColor(engine::Color{1, 1, 0, 1});
    debug_->setVisible(scene.debug.debugmode);
    moving_ = ball.evMoving.add(
        [this](match::Ball&, double x, double y, double z, double scale) { recordTrail(x, y, z, scale); });
    state_ = ball.evChangeState.add([this](int state) { onState(state); });
    sync();
}

BallNode::~BallNode() {
    ball_.evMoving.remove(moving_);
    ball_.evChangeState.remove(state_);
    trailAgent_->remove();
}

void BallNode::onState(int state) {
    if (scene_.debug.debugmode) root_->setMaskColor(stateTint(state));
}

void BallNode::sync() {
    match::Point p = scene_.project(ball_.posX(), ball_.posY());
    double h = ball_.getHeight();
    // Depth comes from the point on the ground, not the lifted one, so a high ball is still
    // ordered by where it is over the pitch. Only the sprite is moved, not root_: the trail hangs
    // under root_ with points already in screen coordinates.
    root_->setZ(p.y);
    sprite_->setPosition(p.x, p.y - h);
    // On the ground the ball is drawn at its base size, as play reports it.
    sprite_->setScale(spriteScale(h));
    if (shadow_) {
        shadow_->setPosition(p.x, p.y + kShadowDrop);
        shadow_->setScale(shadowScale(h));
        shadow_->setVisible(ball_.visible());
    }
    sprite_->setVisible(ball_.visible());
    // Acts on a change only, so a running emitter is not started again each frame.
    if (tail_ && ball_.tailRunning() != tailShown_) {
        tailShown_ = ball_.tailRunning();
        tailShown_ ? tail_->start() : tail_->stop();
    }
}

std::size_t BallNode::trailSegments() const { return trail_->children().size(); }

void BallNode::recordTrail(double x, double y, double z, double scale) {
    if (!ball_.trailing()) {
        last_.reset();  // the next trail starts afresh
        return;
    }
    match::Point sp = scene_.project(x, y);
    auto point = std::make_shared<TrailPoint>();
    point->x = sp.x;
    point->y = sp.y + z;
    point->scale = scale;
    // The first point of a trail has no predecessor and so gets no strip; it waits for the next
    // one.
    std::shared_ptr<TrailPoint> prev = last_;
    last_ = point;
    engine::Node::Ptr segment;
    if (prev) {
        double dx = point->x - prev->x, dy = point->y - prev->y, len = std::hypot(dx, dy);
        if (len > 0) {
            // The unit vector at right angles to the move: a move of (3, 4) has length 5 and
            // normal (0.8, -0.6). A repeated point has length 0 and keeps a zero normal, which
            // narrows the strip to nothing there.
            point->nx = dy / len;
            point->ny = -dx / len;
            point->hasNormal = true;
        }
        // A trail's first point borrows the normal of the point after it, so the strip starts at
        // its proper width.
        if (!prev->hasNormal) {
            prev->nx = point->nx;
            prev->ny = point->ny;
            prev->hasNormal = point->hasNormal;
        }
        segment = engine::Node::create();
        trail_->addChild(segment);
        // The closure owns both points and reads their intensity at each draw, so a fade shows
        // without replacing the presentation.
        segment->setPresentation(std::make_shared<engine::DrawFunction>([prev, point](engine::Canvas& c) {
            auto edge = [](const TrailPoint& q, double side) {
                // Half the width at this point: intensity 1 and scale 0.6 give 10 * 0.6 = 6 to
                // each side.
                double w = q.intensity * kTrailHalfWidth * q.scale * side;
                return engine::Canvas::ColourVertex{
                    q.x + q.nx * w, q.y + q.ny * w,
                    engine::Color{float(q.intensity), float(q.intensity), float(q.intensity), float(q.intensity)}};
            };
            auto a0 = edge(*prev, 1), a1 = edge(*prev, -1), b0 = edge(*point, 1), b1 = edge(*point, -1);
            // Two triangles sharing the diagonal a0 to b1 fill the four-cornered strip.
            c.fillTriangles({a0, a1, b1, a0, b1, b0});
        }));
    }
    // Empty for a trail's first point, in which case the end of the fade removes nothing.
    // Otherwise the strip goes when its newer point has faded; the older one began its fade no
    // later.
    std::weak_ptr<engine::Node> weak = segment;
    std::weak_ptr<TrailPoint> weakPoint = point;
    transition::timePeriod(
        trailAgent_, kTrailLife,
        [weakPoint](double p) {
            if (auto q = weakPoint.lock()) q->intensity = 1 - p;
        },
        [weak](const transition::TransitionPtr&) {
            if (auto n = weak.lock()) n->remove();
        });
}

}  // namespace velmora::scene
