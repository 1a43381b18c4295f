/*
 * Puts the bar's layout inside a parent widget, turns the marker's ball frame by frame and plays
 * the perfect effect. Construction goes through the class registry: newWith packs its arguments
 * into Values, initTimingBar unpacks them, and init builds the layout before it wires the button
 * to nodes found in it. The marker's place is left to the caller, who sets it through
 * setBallPosition. The turning listener and the button hang on the agent, so remove has to take
 * both off again.
 */
#include "scripts/ui/clubGames/TimingBar.hpp"

#include <numbers>

#include "kilnplugins/animation.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "scripts/scene/stages.hpp"
#include "scripts/ui/clubGames/TouchBall.hpp"
#include "scripts/ui/clubGames/gameScreen.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::clubGames {

using engine::Value;

namespace {
constexpr double kTurn = 360 * std::numbers::pi / 180;  // a turn a second

Value initTimingBar(TimingBar& self, std::span<const Value> a) {
    // Arguments that were left out read as an empty Value, so a short list still reaches init,
    // whose check then decides on the agent.
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
    std::function<void()> touched;
    if (Value cb = at(3); cb.isFunction()) touched = [cb] { cb.call({}); };
    self.init(at(0).as<engine::Agent>(), at(1).as<gameui::UIBase>(), at(2).truthy(), std::move(touched));
    return {};
}

ClassModule timingBarClass(kTimingBarClass, "", [] {
    return ClassSpec{.make = makeObject<TimingBar>, .initialisers = {{"With", initialiser<TimingBar>(initTimingBar)}}};
});
}  // namespace

TimingBar::Ptr TimingBar::newWith(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, bool spin,
                                  std::function<void()> touched) {
    // The registry call takes Values, so the C++ callback is wrapped in one. The wrapper is a
    // function even when touched is empty, hence the test inside it.
    Value cb = Value::function([touched = std::move(touched)](std::span<const Value>) {
        if (touched) touched();
        return Value();
    });
    Value a[] = {Value(agent), Value(parent), Value(spin), cb};
    return construct<TimingBar>(requireClass(kTimingBarClass), "newWith", a);
}

void TimingBar::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, bool spin,
                     std::function<void()> touched) {
    check(agent != nullptr && !agent->removed(), "TimingBar needs a run-time agent");
    rtAgent = agent;
    layout.build(agent, parent, kTimingBarLayout);
    spin_ = spin;
    std::weak_ptr<TimingBar> weak = std::static_pointer_cast<TimingBar>(shared_from_this());
    button_.make(agent, layout.node("bt_games_4_football"), layout.node("bt_games_4_football_s"), [weak, touched] {
        auto self = weak.lock();
        if (!self) return;
        soundDispose::battle_shoot();
        self->button_.startRing();
        if (touched) touched();
    });
}

void TimingBar::setBallPosition(double x, double y) {
    if (auto m = getFootball()) m->setPosition(x, y);
}

void TimingBar::changeAction(bool moving) {
    // Both flags must hold, and turn_ is the slot of the one listener: calling this with true on
    // every frame still adds just one. At 60 frames a second a step is 2 pi / 60, about 0.105
    // radians or 6 degrees.
    turning_ = moving && spin_;
    if (turning_ && !turn_) {
        std::weak_ptr<TimingBar> weak = std::static_pointer_cast<TimingBar>(shared_from_this());
        turn_ = rtAgent->enterFrame.add([weak](double, double dt) {
            auto self = weak.lock();
            if (!self || !self->turning_) return;
            if (auto ball = self->layout.node("frame_games_4_top_ball"))
                ball->setRotation(ball->rotation() + kTurn * dt);
        });
    } else if (!turning_ && turn_) {
        rtAgent->enterFrame.remove(*turn_);
        turn_.reset();
    }
}

void TimingBar::setScore(const gameui::WidgetPtr& label, int n) {
    if (auto t = component::textOf(label)) t->setText(twoDigits(n));
}

void TimingBar::showPerfect() {
    // The effect plays over the bar's middle and removes itself at its end.
    auto parent = layout.rootNode ? layout.rootNode->getNode() : nullptr;
    Animation::Ptr perfect = scene::sheetOrNone("TimingBar", kPerfectSheet, 12);
    if (!parent || !perfect || !perfect->checkAction("ball")) return;
    auto effect = animation::newSpriteWith(parent, rtAgent, perfect, SpriteAction{std::string("ball")});
    auto sprite = effect ? presentations::of<engine::Sprite>(effect) : nullptr;
    if (!sprite) return;
    // With the bottom node at y 300 the effect lands at y 100; without that node it stays where it
    // was created.
    if (auto bottom = getBottom()) effect->setPosition(bottom->position().x, bottom->position().y - 200);
    std::weak_ptr<engine::Node> weakEffect = effect;
    sprite->play("ball", [weakEffect] {
        if (auto e = weakEffect.lock()) e->remove();
        return true;
    });
}

void TimingBar::remove() {
    changeAction(false);
    // The button goes before the layout, since its touch area and ring sit on nodes of that
    // layout.
    button_.remove();
    layout.remove();
}

}  // namespace velmora::clubGames
