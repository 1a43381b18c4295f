/*
 * Turns a layout node into a round touch button and animates a ring on it. make wires the touch
 * events and remembers the agent, while startRing is left to the owner to call, usually from its
 * own touch handler. The ring runs on up to two frame listeners, grow_ and fade_, which stopRing
 * ends together.
 */
#include "scripts/ui/clubGames/gameButton.hpp"

#include "kilnplugins/ui/gestures.hpp"

namespace velmora::clubGames {

void GameButton::make(const engine::Agent::Ptr& agent, const engine::Node::Ptr& button, const engine::Node::Ptr& ring,
                      std::function<void()> onDown, std::function<void()> onUp) {
    // Runs while agent_ and ring_ still hold the earlier values, so the old listeners come off the
    // agent they were added to.
    remove();
    agent_ = agent;
    ring_ = ring;
    if (ring_) ring_->hide();
    // Without a button the ring is still hidden, but made() stays false.
    if (!agent || !button) return;
    // A layout member may carry a touch node already; the button then uses it and leaves it on removal.
    owned_ = ui::touchNodeOf(button) == nullptr;
    uinode_ = ui::getOrRegisterNode(agent, button);
    uinode_->withShape(ui::Circle::newWithRadius(kRadius));
    auto& ev = uinode_->catchTouch()->events();
    down_ = ev.evTouchDown.add([onDown](const engine::Node::Ptr&, ui::TouchEvent&) {
        if (onDown) onDown();
    });
    up_ = ev.evTouchUp.add([onUp](const engine::Node::Ptr&, ui::TouchEvent*) {
        if (onUp) onUp();
    });
}

void GameButton::remove() {
    if (uinode_) {
        auto& ev = uinode_->events();
        ev.evTouchDown.remove(down_);
        ev.evTouchUp.remove(up_);
        uinode_->stopCatchTouch();
        if (owned_) uinode_->remove();
    }
    uinode_ = nullptr;
    stopRing();
    if (ring_) ring_->hide();
}

void GameButton::stopRing() {
    if (agent_) {
        if (grow_) agent_->enterFrame.remove(*grow_);
        if (fade_) agent_->enterFrame.remove(*fade_);
    }
    grow_.reset();
    fade_.reset();
}

void GameButton::startRing() {
    stopRing();
    if (!ring_ || !agent_ || agent_->removed()) return;
    ring_->show();
    ring_->setAlpha(1);
    ring_->setScale(1);
    std::weak_ptr<engine::Node> weak = ring_;
    // The listeners hold a bare this, which is why the destructor calls stopRing.
    grow_ = agent_->enterFrame.add([this, weak](double, double dt) {
        auto r = weak.lock();
        if (!r) return stopRing();
        r->setScale(r->scaleX() + dt);
        // Growth goes on during the fade, and the fade_ test keeps a second fade from starting.
        // The swell takes 0.1 seconds and the fade 1 / 4 = 0.25, so the ring is gone after about
        // 0.35 seconds at a scale near 1.35.
        if (r->scaleX() <= kRingSwell || fade_) return;
        fade_ = agent_->enterFrame.add([this, weak](double, double dt) {
            auto r = weak.lock();
            if (!r) return stopRing();
            double a = r->alpha() - kRingFade * dt;
            if (a >= 0) return r->setAlpha(a);
            r->setAlpha(0);
            stopRing();
        });
    });
}

}  // namespace velmora::clubGames
