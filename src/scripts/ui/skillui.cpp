/*
 * Builds a skill button and runs its prompt to one answer. createButton assembles the pictures and
 * the tap area, and heart starts the pulse and the time-out. Whichever of tapped and timedOut
 * comes first shuts out the other, through the timer id or the enabled flag, then hides the button
 * and calls its callback. The tap listener and the timer hold the button weakly, so neither keeps
 * it alive.
 */
#include "scripts/ui/skillui.hpp"

#include <cmath>
#include <exception>
#include <numbers>

#include "engine/Log.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/core/headlessPorts.hpp"

namespace velmora::skillui {

namespace {
// A still frame of the button's sheet under `parent`; none, logged, when the sheet or frame is missing.
engine::Node::Ptr frame(const engine::Node::Ptr& parent, const std::string& name) {
    try {
        auto ani = aniCacher::getAni(kSheet, 1, 0);
        if (ani->frameMap().count(name)) return animation::newImageRectWithAni(parent, ani, name);
        engine::log::print(std::string("skillui: ") + kSheet + " has no frame " + name);
    } catch (const std::exception& e) {
        engine::log::print(std::string("skillui: ") + kSheet + ": " + e.what());
    }
    return nullptr;
}
}  // namespace

Button::Ptr Button::createButton(const engine::Agent::Ptr& agent, const engine::Node::Ptr& father, Done onSuccess,
                                 Done onFailed, int skill) {
    check(agent != nullptr && father != nullptr, "skillui: a button needs an agent and a father node");
    Ptr b(new Button());
    b->rtAgent = agent;
    b->fatherNode = father;
    // An empty std::function throws when called, so a missing callback becomes a no-op and tapped
    // and timedOut can call theirs unchecked.
    b->onSuccess = onSuccess ? std::move(onSuccess) : Done([] {});
    b->onFailed = onFailed ? std::move(onFailed) : Done([] {});
    b->skill = skill;
    // build takes weak_from_this, which gives a usable pointer only once a shared_ptr owns the
    // button, so it cannot run from the constructor.
    b->build();
    return b;
}

void Button::build() {
    root = engine::Node::create();
    fatherNode->addChild(root);
    // The background carries the hit circle; a button without its picture still takes taps.
    auto bg = frame(root, "battle_skill_bg.png");
    if (!bg) {
        bg = engine::Node::create();
        root->addChild(bg);
    }
    try {
        wheelNode = wheelProgress::newWheelProgress(root, kWheel, kWheelTexture);
        wheelNode->setScale(kWheelTexture / 2);
        wheel = std::dynamic_pointer_cast<WheelProgress>(wheelNode->presentation());
    } catch (const std::exception& e) {
        engine::log::print(std::string("skillui: ") + kWheel + ": " + e.what());
    }
    frame(root, "battle_skill_icon_" + std::to_string(skill) + ".png");
    frame(root, "battle_skill_mask.png");
    uinode = ui::registerNode(rtAgent, bg);
    uinode->withShape(ui::Circle::newWithRadius(kHitRadius));
    uinode->catchTap();
    std::weak_ptr<Button> self = weak_from_this();
    ui::gestureEvents(bg).evTapped.add([self](const engine::Node::Ptr&, ui::TouchEvent&) {
        if (auto b = self.lock()) b->tapped();
    });
}

void Button::heart() {
    setEnabled(true);
    pulse();
    std::weak_ptr<Button> self = weak_from_this();
    failedHandler = rtAgent->timeout(match::PolicyPrompt::kWindow, [self] {
        if (auto b = self.lock()) b->timedOut();
    });
}

// Down to 0.8 in 0.2 s, back to 1 in 0.2 s, and so on, on the agent's clock
// (so no step runs late); each step eases out, fast at first and slow to its end.
void Button::pulse() {
    static const transition::Interpolator ease =
        transition::interManager([](double x) { return std::sin(x); }, std::numbers::pi / 2);
    double t0 = rtAgent->time();
    std::weak_ptr<engine::Node> weak = root;
    handler = transition::start(rtAgent, [weak, t0](double t, double) {
        auto node = weak.lock();
        if (!node) return;
        // The phase repeats every 0.4 s. At 0.1 s the first branch is halfway down (0.1 / 0.2 =
        // 0.5); at 0.3 s the second is halfway back up ((0.3 - 0.2) / 0.2 = 0.5).
        double phase = std::fmod(t - t0, 2 * kPulseStep);
        double s = phase < kPulseStep ? ease(1, kPulseScale, phase / kPulseStep)
                                      : ease(kPulseScale, 1, (phase - kPulseStep) / kPulseStep);
        node->setScale(s);
    });
}

void Button::tapped() {
    // The tap listener stays attached after the prompt, so this flag is what turns away a tap that
    // follows the time-out or an earlier tap.
    if (!enabled) return;
    cancelHandler();
    cancelFailedHandler();
    hide();
    setValue(0);
    setEnabled(false);
    // Called last, with pulse and timer stopped and the button hidden. The listener's locked
    // pointer keeps the button alive even if the callback drops its owner's reference.
    onSuccess();
}

void Button::timedOut() {
    // This timer has just fired, so its id is forgotten, not cancelled; 0 means no timer is
    // pending.
    failedHandler = 0;
    cancelHandler();
    setEnabled(false);
    hide();
    onFailed();
}

void Button::show() { root->show(); }
void Button::hide() { root->hide(); }
void Button::setPosition(double x, double y) { root->setPosition(x, y); }

void Button::setValue(double value) {
    // wheel is null when the ring could not be built, and the value is then dropped.
    if (wheel) wheel->setValue(value);
}

void Button::cancelHandler() {
    transition::cancelTransition(handler);
    handler.reset();
}

void Button::cancelFailedHandler() {
    if (failedHandler) rtAgent->cancel(failedHandler);
    failedHandler = 0;
}

}  // namespace velmora::skillui
