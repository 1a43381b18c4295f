/*
 * Draws five values as a textured pentagon that can grow towards new values. The values become
 * five outer points, and each neighbouring pair forms a triangle with the centre, drawn by its own
 * node. The nodes compute their corners from the current values whenever they draw, so the
 * animation only has to change those numbers frame by frame. Its frame listener is added when
 * growth starts and removed once all five values have arrived.
 */
#include "scripts/ui/managecenter/CreatePentagon.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::pentagon {

namespace {
struct State {
    engine::Texture::Ptr texture;
};
State& state() { return engine::moduleState<State>(); }

// Loaded on the first draw that needs it, then shared by every pentagon through the module state.
const engine::Texture::Ptr& texture() {
    auto& t = state().texture;
    if (!t) t = engine::textures::loadNow(kTexture);
    return t;
}

// (centre, first, second) by vertex number: top–upper left, top–upper right,
// upper right–lower right, lower right–lower left, lower left–upper left.
constexpr std::array<std::array<int, 2>, 5> kTriangles{{{1, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}};
}  // namespace

// Each value moves its point away from 119 along one axis, and the other coordinate follows from
// the slope of that point's ray, so the first must be set before the second. With the centre at
// (119, 119), a zero value puts its point on the centre, and if kScale[0] * v[0] is 10, point 0
// lies at x = 109 and y = 119 - 10 * kTan16.
std::array<Point, 5> vertices(double cx, double cy, const Values& v) {
    std::array<Point, 5> p;
    p[0].x = 119 - kScale[0] * v[0];
    p[0].y = cy - kTan16 * (cy - p[0].x);
    p[1] = {cx, 119 - kScale[1] * v[1]};
    p[2].x = 119 + kScale[2] * v[2];
    p[2].y = cy + kTan16 * (cy - p[2].x);
    p[3].y = 119 + kScale[3] * v[3];
    p[3].x = cx - kTan34 * (cx - p[3].y);
    p[4].y = 119 + kScale[4] * v[4];
    p[4].x = cx + kTan34 * (cx - p[4].y);
    return p;
}

std::vector<engine::Canvas::TexVertex> triangles(double cx, double cy, const Values& v) {
    auto p = vertices(cx, cy, v);
    std::vector<engine::Canvas::TexVertex> out;
    for (const auto& [a, b] : kTriangles) {
        // Position and texture coordinate are the same pair, so a growing pentagon uncovers more
        // of the picture instead of stretching it.
        out.push_back({cx, cy, cx, cy});
        out.push_back({p[std::size_t(a)].x, p[std::size_t(a)].y, p[std::size_t(a)].x, p[std::size_t(a)].y});
        out.push_back({p[std::size_t(b)].x, p[std::size_t(b)].y, p[std::size_t(b)].x, p[std::size_t(b)].y});
    }
    return out;
}

}  // namespace velmora::pentagon

namespace velmora {

// Needs an object already owned by a shared_ptr, since the draw functions take weak_from_this();
// createPentagon() sees to that. Current and target values both begin at the start values, so
// nothing moves until setPentagonInfo().
void CreatePentagon::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, double cx, double cy,
                          const pentagon::Values& start) {
    check(agent && host, "CreatePentagon needs an agent and a host node");
    agent_ = agent->newAgent();
    cx_ = cx, cy_ = cy;
    current_ = target_ = start;
    host->setPosition(pentagon::kHostX, pentagon::kHostY);
    radar_ = engine::Node::create();
    host->addChild(radar_);
    std::weak_ptr<CreatePentagon> weak = weak_from_this();
    for (std::size_t k = 0; k < 5; ++k) {
        auto n = engine::Node::create();
        n->setPresentation(std::make_shared<engine::DrawFunction>([weak, k](engine::Canvas& canvas) {
            auto self = weak.lock();
            if (!self) return;
            auto all = pentagon::triangles(self->cx_, self->cy_, self->current_);
            // Node k takes its own three corners from the list of fifteen: node 2 draws entries 6
            // to 8.
            canvas.drawTriangles(pentagon::texture(), {all.begin() + long(3 * k), all.begin() + long(3 * k + 3)});
        }));
        radar_->addChild(n);
        triangles_.push_back(n);
    }
    funcs::SamplerEffectPng(host);
}

void CreatePentagon::setPentagonInfo(double cx, double cy, const pentagon::Values& target, double speed) {
    if (!radar_) return;
    cx_ = cx, cy_ = cy;
    target_ = target;
    speed_ = speed;
    // A call during growth only replaces the centre, target and speed, which the running listener
    // picks up on its next frame; a second listener would double the pace.
    if (growing_) return;
    growing_ = true;
    std::weak_ptr<CreatePentagon> weak = weak_from_this();
    frame_ = agent_->enterFrame.add([weak](double, double dt) {
        if (auto self = weak.lock()) self->step(dt);
    });
}

void CreatePentagon::step(double dt) {
    bool done = true;
    for (std::size_t k = 0; k < 5; ++k) {
        current_[k] += speed_ * dt;
        // Values only grow: at speed 0.5 and dt 0.1, 0.2 moves to 0.25 on the way to 0.8, but with
        // a target of 0.1 it jumps there at once. Assigning the exact target also makes the
        // equality test below dependable.
        if (current_[k] >= target_[k]) current_[k] = target_[k];
        done = done && current_[k] == target_[k];
    }
    if (done) {
        growing_ = false;
        agent_->enterFrame.remove(frame_);
    }
}

void CreatePentagon::remove() {
    if (agent_) agent_->remove();
    growing_ = false;
    if (radar_) radar_->remove();
    // Clearing this turns any later setPentagonInfo() into a no-op; the host node itself stays in
    // place.
    radar_ = nullptr;
    triangles_.clear();
}

PentagonPtr createPentagon(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, double cx, double cy,
                           const pentagon::Values& start) {
    auto p = std::make_shared<CreatePentagon>();
    p->init(agent, host, cx, cy, start);
    return p;
}

}  // namespace velmora
