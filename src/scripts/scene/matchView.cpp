/*
 * Keeps one display per role and brings them up to date with play. A display is made either when
 * an action is first played on a role or when the view attaches to a match, and a sync then
 * updates the displays, the ball and the stages' camera. The animation port shows an action on the
 * display, while the core's timer alone decides when it ends.
 */
#include "scripts/scene/matchView.hpp"

#include "scripts/core/Match.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::scene {

namespace {
constexpr const char* kSlide = "Tackling";
}  // namespace

MatchView::~MatchView() = default;

FootballerNode& MatchView::of(match::Role& role) {
    auto it = views_.find(&role);
    if (it != views_.end()) return *it->second;
    auto node = std::make_unique<FootballerNode>(role, stages_);
    FootballerNode& made = *node;
    // The map owns the node and this list borrows its address, which stays valid because the node
    // sits on the heap and no method erases an entry.
    order_.push_back(&made);
    views_.emplace(&role, std::move(node));
    return made;
}

FootballerNode* MatchView::find(const match::Role& role) const {
    auto it = views_.find(&role);
    return it == views_.end() ? nullptr : it->second.get();
}

void MatchView::attach(match::MatchScene& scene) { attach(scene.scene(), scene.match(), scene.camera()); }

void MatchView::attach(match::Scene& s, match::Match& match, const match::Camera& camera) {
    camera_ = &camera;
    for (match::Role* r : s.rolesMap) of(*r);
    if (match.referee) of(*match.referee);
    if (s.ball) ball_ = std::make_unique<BallNode>(*s.ball, s, stages_);
    sync();
}

void MatchView::sync() {
    for (FootballerNode* f : order_) f->sync();
    if (ball_) ball_->sync();
    if (camera_) applyCamera(stages_, *camera_);
}

match::TimedAnimations& DrawnAnimations::timed(match::Role& role) {
    // Built on first use, since the base agent and the action tables are reached through a role's
    // scene.
    if (!timed_)
        timed_ = std::make_unique<match::TimedAnimations>(role.scene().baseAgent, role.scene().tables->actions);
    return *timed_;
}

void DrawnAnimations::loop(match::Role& role, const std::string& action) {
    timed(role).loop(role, action);
    if (auto view = view_.lock()) view->of(role).loop(action);
}

void DrawnAnimations::playOnce(match::Role& role, const std::string& action, match::Done done) {
    auto view = view_.lock();
    if (view) view->of(role).playOnce(action);
    if (view && action == kSlide) {
        view->of(role).releaseShadow(action);
        // The wrapped callback holds the view weakly, so a slide that outlasts the view still
        // reports its end to play, only without touching a display.
        std::weak_ptr<MatchView> weak = view;
        const match::Role* who = &role;
        done = [weak, who, done = std::move(done)] {
            if (auto v = weak.lock())
                if (FootballerNode* f = v->find(*who)) f->stopReleaseShadow();
            if (done) done();
        };
    }
    // Play goes on by the action's length, as without a display.
    timed(role).playOnce(role, action, std::move(done));
}

}  // namespace velmora::scene
