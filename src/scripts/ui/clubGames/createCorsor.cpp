/*
 * Swings a cursor between the two edges of its track and hands its x to the game when the button
 * is touched. newWithRta builds the object through the class registry, and init lays it out on a
 * stage of its own; nothing moves until startRotate. The swing's state is the cursor's x, speed
 * and bIsReturn, which outlive stopRotate, so a new start goes on from the same place in the same
 * direction.
 */
#include "scripts/ui/clubGames/createCorsor.hpp"

#include <numbers>

#include "kilnplugins/kiln_error.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::clubGames {

using engine::Value;

namespace {
constexpr double kDeg = std::numbers::pi / 180;

Value initCorsor(CreateCorsor& self, std::span<const Value> a) {
    self.init(a.empty() ? nullptr : a[0].as<engine::Agent>());
    return {};
}

ClassModule corsorClass(kCorsorClass, "", [] {
    return ClassSpec{.make = makeObject<CreateCorsor>,
                     .initialisers = {{"WithRta", initialiser<CreateCorsor>(initCorsor)}}};
});
}  // namespace

CreateCorsor::Ptr CreateCorsor::newWithRta(const engine::Agent::Ptr& agent) {
    Value a[] = {Value(agent)};
    return construct<CreateCorsor>(requireClass(kCorsorClass), "newWithRta", a);
}

void CreateCorsor::init(const engine::Agent::Ptr& agent) {
    check(agent != nullptr && !agent->removed(), "createCorsor needs a run-time agent");
    Agent = agent;
    layout = component::buildOnOwnStage(agent, kCorsorLayout,
                                        {"bg_games_1_cursor", "bg_games_1_cursor_ball", "bt_games_1_football"});
}

double CreateCorsor::cursorX() const {
    auto n = layout.node("bg_games_1_cursor");
    return n ? n->position().x : 0;
}

void CreateCorsor::setCursorX(double x) {
    if (auto n = layout.node("bg_games_1_cursor")) n->setPosition(x, n->position().y);
}

void CreateCorsor::startRotate() {
    // Keeps one swing listener at a time, so repeated starts do not add up their speeds.
    stopRotate();
    std::weak_ptr<CreateCorsor> weak = std::static_pointer_cast<CreateCorsor>(shared_from_this());
    rotate = Agent->enterFrame.add([weak](double, double dt) {
        auto self = weak.lock();
        if (!self) return;
        auto cursor = self->layout.node("bg_games_1_cursor");
        auto ball = self->layout.node("bg_games_1_cursor_ball");
        if (!cursor) return;
        // At the starting speed of 120 the cursor covers 360 units a second, crossing the 416
        // units between the edges in about 1.16 seconds, while the ball turns 720 degrees a
        // second.
        double turn = 6 * self->speed * dt * kDeg, x = cursor->position().x;
        if (self->bIsReturn) {
            if (ball) ball->setRotation(ball->rotation() + turn);
            x += 3 * self->speed * dt;
            // What goes beyond the edge is dropped, not reflected: from x = 190 a step of 36 gives
            // 226, which becomes 208, and the next equal step goes back to 172.
            if (x >= kEdge) x = kEdge, self->bIsReturn = false;
        } else {
            if (ball) ball->setRotation(ball->rotation() - turn);
            x -= 3 * self->speed * dt;
            if (x <= -kEdge) x = -kEdge, self->bIsReturn = true;
        }
        cursor->setPosition(x, cursor->position().y);
    });
}

void CreateCorsor::stopRotate() {
    if (rotate && Agent) Agent->enterFrame.remove(*rotate);
    rotate.reset();
}

void CreateCorsor::createOneButtom(std::function<void(double)> callback) {
    std::weak_ptr<CreateCorsor> weak = std::static_pointer_cast<CreateCorsor>(shared_from_this());
    button_.make(Agent, layout.node("bt_games_1_football"), layout.node("bt_games_1_football_s"), [weak, callback] {
        auto self = weak.lock();
        if (!self) return;
        soundDispose::battle_shoot();
        self->button_.startRing();
        double x = self->cursorX();
        // Stopped before the callback runs, so a callback that calls startRotate gets a swing that
        // keeps going.
        self->stopRotate();
        if (callback) callback(x);
    });
}

void CreateCorsor::removeOneButtom() { button_.remove(); }

}  // namespace velmora::clubGames
