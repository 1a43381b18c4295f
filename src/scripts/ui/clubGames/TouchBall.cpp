/*
 * Moves a marker along a bar at ballSpeed units a second and calls back once it has passed the
 * end. startRateX takes the marker's present place as the start of the run, so setBallPosX belongs
 * before it; reSetRate puts the marker back there and runs again. Two listeners on the agent share
 * the marker: rateX moves it and fade_ dims it after a miss, each in a slot of its own so that one
 * can stop without the other. The button reads the marker's place through getBallPos and leaves
 * the run alone.
 */
#include "scripts/ui/clubGames/TouchBall.hpp"

#include <numbers>

#include "kilnplugins/animation.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "scripts/scene/stages.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::clubGames {

using engine::Value;

namespace {
// Turning speeds are worked out in degrees and converted here, as the nodes' rotation is summed in
// radians.
constexpr double kDeg = std::numbers::pi / 180;

Value initTouchBall(TouchBall& self, std::span<const Value> a) {
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
    self.init(at(0).as<engine::Agent>(), at(1).as<gameui::UIBase>(), at(2).asNumber(0));
    return {};
}

ClassModule touchBallClass(kTouchBallClass, "", [] {
    return ClassSpec{.make = makeObject<TouchBall>, .initialisers = {{"With", initialiser<TouchBall>(initTouchBall)}}};
});
}  // namespace

TouchBall::Ptr TouchBall::newWith(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, double speed) {
    Value a[] = {Value(agent), Value(parent), Value(speed)};
    return construct<TouchBall>(requireClass(kTouchBallClass), "newWith", a);
}

void TouchBall::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, double speed) {
    check(agent != nullptr && !agent->removed(), "TouchBall needs a run-time agent");
    rtAgent = agent;
    ballSpeed = speed;
    layout.build(agent, parent, kTouchBallLayout);
}

void TouchBall::startRateX(std::function<void()> endCallback) {
    check(static_cast<bool>(endCallback), "TouchBall: startRateX needs an end callback");
    // Stored before the marker is looked up, so reSetRate has a callback to run with even if this
    // run finds no marker.
    callback = std::move(endCallback);
    setBallAlpha(1);
    // Without this a second start would leave the earlier listener running, out of reach once
    // rateX is overwritten, and the marker would move twice a frame.
    stopRate();
    auto m = marker();
    if (!m) return;
    ballBeginPos = m->position().x;
    m->show();
    std::weak_ptr<TouchBall> weak = std::static_pointer_cast<TouchBall>(shared_from_this());
    rateX = rtAgent->enterFrame.add([weak](double, double dt) {
        auto self = weak.lock();
        if (!self) return;
        auto m = self->marker();
        if (!m) return;
        if (auto ball = self->layout.node("frame_touchball_top_ball"))
            ball->setRotation(ball->rotation() + 3 * self->ballSpeed * dt * kDeg);
        m->setPosition(m->position().x + self->ballSpeed * dt, m->position().y);
        // The end is passed, not met: from a start of 0, x = 405 still counts as running. At speed
        // 200 the run takes just over 405 / 200 = 2.025 seconds, in which the ball turns about 3 *
        // 200 * 2.025 = 1215 degrees.
        if (m->position().x <= self->ballBeginPos + kBar) return;
        m->hide();
        auto cb = self->callback;  // the callback may start another run
        if (cb) cb();
    });
}

void TouchBall::stopRate() {
    if (rateX && rtAgent) rtAgent->enterFrame.remove(*rateX);
    rateX.reset();
}

void TouchBall::reSetRate() {
    setBallAlpha(1);
    if (auto m = marker()) {
        m->show();
        // Must come before startRateX, which reads the start of the new run from the marker's
        // current x.
        m->setPosition(ballBeginPos, m->position().y);
    }
    if (callback) startRateX(callback);
}

void TouchBall::setBallMiss() {
    // A second miss replaces the fade under way instead of adding one, which would double its
    // pace.
    if (fade_) rtAgent->enterFrame.remove(*fade_);
    std::weak_ptr<TouchBall> weak = std::static_pointer_cast<TouchBall>(shared_from_this());
    fade_ = rtAgent->enterFrame.add([weak](double, double dt) {
        auto self = weak.lock();
        if (!self) return;
        auto m = self->marker();
        // From alpha 1 the fade lasts 1 / 2 = 0.5 seconds. With no marker the value is 0, so the
        // listener takes itself off on its first frame. The run in rateX is not touched.
        double a = m ? m->alpha() - kMissFade * dt : 0;
        if (m) m->setAlpha(std::max(0.0, a));
        if (a > 0) return;
        self->rtAgent->enterFrame.remove(*self->fade_);
        self->fade_.reset();
    });
}

void TouchBall::setBallAlpha(double a) {
    // A fade still running would lower the new alpha again on the next frame, so it is ended
    // first.
    if (fade_) rtAgent->enterFrame.remove(*fade_);
    fade_.reset();
    if (auto m = marker()) m->setAlpha(a);
}

void TouchBall::setBallPosX(double x) {
    if (auto m = marker()) m->setPosition(x, m->position().y);
}

void TouchBall::setBallPosY(double y) {
    if (auto m = marker()) m->setPosition(m->position().x, y);
}

engine::Vec2 TouchBall::getBallPos() const {
    auto m = marker();
    return m ? m->position() : engine::Vec2{};
}

void TouchBall::createOneButtom(std::function<void(double)> touched) {
    std::weak_ptr<TouchBall> weak = std::static_pointer_cast<TouchBall>(shared_from_this());
    button_.make(rtAgent, layout.node("bt_touchball_football"), layout.node("bt_touchball_football_s"),
                 [weak, touched] {
                     auto self = weak.lock();
                     if (!self) return;
                     soundDispose::battle_shoot();
                     self->button_.startRing();
                     if (touched) touched(self->getBallPos().x);
                 });
}

void TouchBall::removeOneButtom() { button_.remove(); }

void TouchBall::showPerfect() {
    auto image = layout.node("bg_touchball_image");
    auto parent = layout.rootNode ? layout.rootNode->getNode() : nullptr;
    Animation::Ptr perfect = scene::sheetOrNone("TouchBall", kPerfectSheet, 12);
    if (!parent || !perfect || !perfect->checkAction("ball")) return;
    // Hidden only after the sheet and its action are known to exist; from here on each way out
    // must show the picture again, either below when no sprite came out or in the callback when
    // the effect ends.
    if (image) image->hide();
    auto effect = animation::newSpriteWith(parent, rtAgent, perfect, SpriteAction{std::string("ball")});
    auto sprite = effect ? presentations::of<engine::Sprite>(effect) : nullptr;
    if (!sprite) {
        if (image) image->show();
        return;
    }
    std::weak_ptr<engine::Node> weakImage = image, weakEffect = effect;
    sprite->play("ball", [weakImage, weakEffect] {
        if (auto i = weakImage.lock()) i->show();
        if (auto e = weakEffect.lock()) e->remove();
        return true;
    });
}

}  // namespace velmora::clubGames
