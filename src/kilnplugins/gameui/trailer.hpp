#pragma once
// Ready-made effects built on the tweens: moves, fades, scales, rotations,
// pulses, blinks, shakes, number counters, a card flip and a drop. Every
// effect runs on the agent it is given, so removing the agent stops it
// without a callback. Targets are held weakly: an effect whose widget or
// node is gone stops writing to it and calls nothing.
//
// Widget moves and scales go through the widget's layout setters; node
// effects work on the engine node's fields.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/transition.hpp"

namespace velmora::gameui::trailer {

using Done = std::function<void()>;
using Tween = transition::TransitionPtr;
using Opt = std::optional<double>;

// The smallest whole number ≥ a × (1 − p) + b × p.
double linearInterCeil(double a, double b, double p);
// (a − b) × cos(p × π/2) + b: starts slowly, ends fast.
double cosInter(double a, double b, double p);
// a + (b − a) × (1 − cos(2nπ·p)) / 2: from a to b and back n times.
transition::Interpolator sinInterFactory(int n);

// What a per-frame effect returns.
class Running {
public:
    explicit Running(std::function<void()> stop) : stop_(std::move(stop)) {}
    void cancel() {
        if (auto s = std::exchange(stop_, nullptr)) s();
    }

private:
    std::function<void()> stop_;
};
using RunningPtr = std::shared_ptr<Running>;

// ---- moves of widgets (layout positions; a missing coordinate is the current one) ----
Tween uiNodeMove(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x0, Opt y0, Opt x1, Opt y1,
                 Done callback = {});
Tween uiNodeMoveTo(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x1, Opt y1,
                   Done callback = {});
Tween uiNodeMoveFrom(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x0, Opt y0,
                     Done callback = {});
// At the end the widget is back at its start, then the callback runs.
Tween uiNodeMoveOut(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x1, Opt y1,
                    Done callback = {});
Tween uiNodeMoveToDistance(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt dx, Opt dy,
                           Done callback = {});
Tween uiNodeMoveOutDistance(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt dx, Opt dy,
                            Done callback = {});
Tween uiNodeMoveFromDistance(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt dx, Opt dy,
                             Done callback = {});
Tween uiNodeAppearMoveIn(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x, Opt y,
                         Done callback = {});

// ---- fades, scales and values ----
Tween uiNodeFadeIn(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Done callback = {});
Tween uiNodeFadeOut(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Done callback = {});
Tween fadeIn(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, Done callback = {});
Tween fadeOut(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, Done callback = {});
// Three blinks, ending invisible at alpha 0.
Tween flash(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, Done callback = {});
Tween uiNodeScale(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, double fromX, double fromY,
                  double toX, double toY, Done callback = {});
Tween uiNodeScaleIn(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, double sx, double sy,
                    Done callback = {});
Tween uiNodeAppearIn(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, double sx, double sy,
                     Done callback = {});
Tween scaleOut(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, double sx = 3, Opt sy = {},
               Done callback = {});
Tween scaleIn(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, double sx = 0, Opt sy = {},
              Done callback = {});
Tween light(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, double level,
            Done callback = {});
Tween moveDistance(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, Opt dx, Opt dy,
                   Done callback = {});
// `set` writes a counter's value (a bar's setValue, a label's setText of the number).
Tween changeNumber(const engine::Agent::Ptr& agent, std::weak_ptr<void> owner, std::function<void(double)> set,
                   double duration, double from, double to, transition::Interpolator inter, Done callback = {});
template <class Bar>
Tween barProgress(const engine::Agent::Ptr& agent, const std::shared_ptr<Bar>& bar, double duration, Opt from,
                  double to, Done callback = {}) {
    std::weak_ptr<Bar> weak = bar;
    return changeNumber(
        agent, bar,
        [weak](double v) {
            if (auto b = weak.lock()) b->setValue(v);
        },
        duration, from.value_or(bar->getValue()), to, transition::linearInter, std::move(callback));
}
template <class Bar>
Tween changeBarNumber(const engine::Agent::Ptr& agent, const std::shared_ptr<Bar>& bar, double duration, double from,
                      double to, Done callback = {}) {
    std::weak_ptr<Bar> weak = bar;
    return changeNumber(
        agent, bar,
        [weak](double v) {
            if (auto b = weak.lock()) b->setValue(v);
        },
        duration, from, to, linearInterCeil, std::move(callback));
}
// The label counts in whole numbers.
template <class Label>
Tween changeTextNumber(const engine::Agent::Ptr& agent, const std::shared_ptr<Label>& label, double duration,
                       double from, double to, Done callback = {}) {
    std::weak_ptr<Label> weak = label;
    return changeNumber(
        agent, label,
        [weak](double v) {
            if (auto l = weak.lock()) l->setText(std::to_string(static_cast<long long>(v)));
        },
        duration, from, to, linearInterCeil, std::move(callback));
}
// A spin of `speed` rotation units per second for the whole duration.
Tween uiNodeRotation(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration = 65535, double speed = 1);
Tween rotation(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration = 65535, double speed = 1);
Tween uiNoderotationFrom(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, double start,
                         Done callback = {});

// ---- per-frame effects, on the agent's time t ----
// scale = 1 + A + A × sin(2πt / P); cancelling leaves the scale where it is.
RunningPtr breathScale(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double period, double amplitude);
RunningPtr breathAlpha(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double period, double amplitude);
RunningPtr uiNodeBreath(const engine::Agent::Ptr& agent, const WidgetPtr& w, double period);
// textB while ceil(t / P) is odd, textA while it is even, faded out as it changes.
RunningPtr uiNodeChangeText(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n,
                            std::function<void(const std::string&)> setText, std::string textA, std::string textB,
                            double period);
RunningPtr breathWithFunctionAB(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, Done functionA,
                                Done functionB, double period);

// ---- sequenced effects ----
// Without a duration: at the agent's earliest timeout.
void wait(const engine::Agent::Ptr& agent, Opt duration, Done callback = {});
// Whitens the whole screen for the duration.
void flashScreen(const engine::Agent::Ptr& agent, double duration, Done callback = {});
// Flips a card: front closes, then back opens, each in half the duration.
Tween turnOverX(const engine::Agent::Ptr& agent, const engine::Node::Ptr& front, const engine::Node::Ptr& back,
                double duration, Done callback = {});
// Every interval, a series of shakes r0 → r0 + amplitude → r0, each way in shakeTime.
RunningPtr shakeInterval(const engine::Agent::Ptr& agent, const WidgetPtr& w, double interval, double shakeTime,
                         int shakes, double amplitude);
// The sound cue of the list fly-in goes through the scripts' sound
// operation, installed at start-up; none is played without it.
void setSoundCue(std::function<void(const std::string&)> play);
// Flies the first `count` widgets in from 640 to the left, one every
// `interval`; the widgets after them appear at once when the series is done.
void listViewMoveIn(const engine::Agent::Ptr& agent, const std::vector<WidgetPtr>& widgets, double duration,
                    double interval, int count, Done callback = {});
// Fades and slides the first `count` widgets out to the right, one every
// `interval`; they keep their places and alpha.
void listViewMoveOut(const engine::Agent::Ptr& agent, const std::vector<WidgetPtr>& widgets, double duration,
                     double interval, int count, Done callback = {});
// One widget after another, duration / 3 apart: in from p + (dx, dy) to p.
void moveItemsFromDistance(const engine::Agent::Ptr& agent, const std::vector<WidgetPtr>& widgets, double duration,
                           Opt dx, Opt dy, Done callback = {});
// One widget after another, duration / 3 apart: out from p to p − (dx, dy).
void moveItemsToDistance(const engine::Agent::Ptr& agent, const std::vector<WidgetPtr>& widgets, double duration,
                         Opt dx, Opt dy, Done callback = {});
// Drops a widget from 500 above onto 20 below its place, then up onto it in 0.1 s.
void drop(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Done callback);

}  // namespace velmora::gameui::trailer
