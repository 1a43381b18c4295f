/*
 * Turns an agent's clock into motion on widgets and nodes. Tweens pass through widgetTween,
 * nodeTween or changeNumber into transition::detail::runTween, with a step that returns false once
 * its target is gone. Endless effects pass through perFrame and hand back a Running to cancel,
 * while list effects use series to start one tween after another and then report done. Many
 * effects read their start or end values from the target when they are called, so the target
 * should already be in its resting state by then. The installed sound cue is state shared between
 * calls.
 */
#include "kilnplugins/gameui/trailer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.hpp"
#include "kilnplugins/display_ex.hpp"

namespace velmora::gameui::trailer {

namespace {
constexpr double kPi = std::numbers::pi;

// An empty callback stays empty here; wrapped in the lambda it would be called anyway, and calling
// an empty std::function throws.
transition::Callback adapt(Done cb) {
    if (!cb) return {};
    return [cb = std::move(cb)](const transition::TransitionPtr&) { cb(); };
}

// A widget object can exist without a live node, so both conditions are tested before a step draws
// on it.
bool built(const UIBase& w) { return w.node && w.node->alive(); }

// A tween of a widget; stops, without its callback, once the widget is removed.
Tween widgetTween(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration,
                  std::function<void(UIBase&, double)> step, Done cb) {
    // Only a weak link goes into the step, so a running tween does not keep its widget alive.
    std::weak_ptr<UIBase> weak = w;
    auto run = [weak, step = std::move(step)](double p) {
        auto s = weak.lock();
        // Returning false ends the tween before the step touches the widget. The fade steps rely
        // on this and use s.node without a check of their own.
        if (!s || !built(*s)) return false;
        step(*s, p);
        return true;
    };
    return transition::detail::runTween(agent, duration, std::move(run), adapt(std::move(cb)));
}

// A tween of a node; stops, without its callback, once the node is gone.
Tween nodeTween(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration,
                std::function<void(engine::Node&, double)> step, Done cb) {
    std::weak_ptr<engine::Node> weak = n;
    auto run = [weak, step = std::move(step)](double p) {
        auto s = weak.lock();
        // Another holder may keep the node object after it has left the scene, so a successful
        // lock alone is not enough.
        if (!s || !s->alive()) return false;
        step(*s, p);
        return true;
    };
    return transition::detail::runTween(agent, duration, std::move(run), adapt(std::move(cb)));
}

double lerp(double a, double b, double p) { return transition::linearInter(a, b, p); }

// The end points are plain numbers by the time the tween starts, so later layout changes do not
// bend the path. With an interpolator in alpha the widget also goes from 0 to 1 over the same p;
// without one its alpha is left alone.
Tween moveWidget(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, double x0, double y0, double x1,
                 double y1, Done cb, transition::Interpolator alpha = {}) {
    return widgetTween(
        agent, w, duration,
        [=](UIBase& s, double p) {
            s.setPosition(lerp(x0, x1, p), lerp(y0, y1, p));
            if (alpha) s.setAlpha(alpha(0, 1, p));
        },
        std::move(cb));
}

// A per-frame effect on a node; ends by itself once the node is gone.
RunningPtr perFrame(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n,
                    std::function<void(engine::Node&, double t)> step,
                    std::function<void(engine::Node&)> onCancel = {}) {
    std::weak_ptr<engine::Node> weak = n;
    // The step must be able to cancel the transition that start returns, which does not exist yet
    // when the lambda is built, so both share a slot filled by the assignment. The test of *handle
    // covers a step that runs before that.
    auto handle = std::make_shared<Tween>();
    *handle = transition::start(agent, [weak, step = std::move(step), handle](double t, double) {
        auto s = weak.lock();
        if (!s || !s->alive()) {
            if (*handle) (*handle)->cancel();
            return;
        }
        step(*s, t);
    });
    // The transition is cancelled before onCancel runs, so no later frame overwrites what onCancel
    // restores. Running drops its stop function on the first cancel, which makes a second one do
    // nothing.
    return std::make_shared<Running>([weak, handle, onCancel = std::move(onCancel)] {
        (*handle)->cancel();
        auto s = weak.lock();
        if (onCancel && s && s->alive()) onCancel(*s);
    });
}

struct State {
    std::function<void(const std::string&)> soundCue;
};
// Returns a reference, so setSoundCue assigns through it and listViewMoveIn tests and calls the
// same function.
std::function<void(const std::string&)>& soundCue() { return engine::moduleState<State>().soundCue; }

using Weak = std::vector<std::weak_ptr<UIBase>>;
// Keeps the order of the widgets, so an index into the list matches the caller's vector, without
// holding them alive while a series is pending.
Weak weakList(const std::vector<WidgetPtr>& widgets) { return {widgets.begin(), widgets.end()}; }

// Runs step(i) for i = 0 … count − 1, `gap` apart on the agent's clock, then `done`.
void series(const engine::Agent::Ptr& agent, int count, double gap, std::function<void(int)> step, Done done) {
    // The pending timer holds the chain; the chain itself holds only a weak link.
    auto next = std::make_shared<std::function<void(int)>>();
    // A strong capture would make the function own itself and never be freed. While it runs,
    // either the local pointer or the timer's capture holds it, so link.lock() succeeds and hands
    // ownership on to the next timer.
    std::weak_ptr<std::function<void(int)>> link = next;
    std::weak_ptr<engine::Agent> weakAgent = agent;
    *next = [weakAgent, count, gap, step = std::move(step), done = std::move(done), link](int i) {
        auto a = weakAgent.lock();
        if (!a) return;
        // With count 3 and gap 0.2 the steps run at 0, 0.2 and 0.4 and done at 0.6, one gap after
        // the last step. A count of zero or less runs done at once, inside the call to series.
        if (i >= count) {
            if (done) done();
            return;
        }
        step(i);
        a->timeout(gap, [chain = link.lock(), i] {
            if (chain) (*chain)(i + 1);
        });
    };
    (*next)(0);
}

// Gives false at t = 0, true for 0 < t ≤ period, false up to 2 × period, and so on. With a period
// of 2, t = 1.5 gives ceil(0.75) = 1, odd, and t = 3 gives ceil(1.5) = 2, even.
bool oddPhase(double t, double period) { return static_cast<long long>(std::ceil(t / period)) % 2 != 0; }
}  // namespace

// Rounding up makes a count from 0 to 10 show 1 at p = 0.05 and reach 10 just after p = 0.9, while
// a count from 10 to 0 shows 0 only at the very end.
double linearInterCeil(double a, double b, double p) { return std::ceil(a * (1 - p) + b * p); }
// From 1 to 0 the value is still about 0.71 at p = 0.5, so most of the change falls in the second
// half.
double cosInter(double a, double b, double p) { return (a - b) * std::cos(p * kPi / 2) + b; }
transition::Interpolator sinInterFactory(int n) {
    // For n = 3 the value is b at p = 1/6 and back at a at p = 1/3, and it ends on a, not b.
    return [n](double a, double b, double p) { return a + (b - a) * (1 - std::cos(2 * n * kPi * p)) / 2; };
}

Tween uiNodeMove(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x0, Opt y0, Opt x1, Opt y1,
                 Done callback) {
    // Missing coordinates are filled in once, here, from the widget's present place. An axis with
    // neither end given therefore stays where it is.
    return moveWidget(agent, w, duration, x0.value_or(w->x), y0.value_or(w->y), x1.value_or(w->x), y1.value_or(w->y),
                      std::move(callback));
}
Tween uiNodeMoveTo(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x1, Opt y1,
                   Done callback) {
    return uiNodeMove(agent, w, duration, {}, {}, x1, y1, std::move(callback));
}
Tween uiNodeMoveFrom(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x0, Opt y0,
                     Done callback) {
    // With the end left out, the widget travels from the given point to the place it has now.
    return uiNodeMove(agent, w, duration, x0, y0, {}, {}, std::move(callback));
}
Tween uiNodeMoveOut(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x1, Opt y1,
                    Done callback) {
    // The start is saved before the tween moves the widget. It is put back before the callback, so
    // the callback already sees the widget at home.
    double sx = w->x, sy = w->y;
    std::weak_ptr<UIBase> weak = w;
    return uiNodeMove(agent, w, duration, {}, {}, x1, y1, [weak, sx, sy, callback = std::move(callback)] {
        if (auto s = weak.lock()) s->setPosition(sx, sy);
        if (callback) callback();
    });
}
Tween uiNodeMoveToDistance(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt dx, Opt dy,
                           Done callback) {
    // The offset becomes an absolute target at the call; a missing one counts as 0 and leaves that
    // axis still.
    return uiNodeMoveTo(agent, w, duration, w->x + dx.value_or(0), w->y + dy.value_or(0), std::move(callback));
}
Tween uiNodeMoveOutDistance(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt dx, Opt dy,
                            Done callback) {
    return uiNodeMoveOut(agent, w, duration, w->x + dx.value_or(0), w->y + dy.value_or(0), std::move(callback));
}
Tween uiNodeMoveFromDistance(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt dx, Opt dy,
                             Done callback) {
    // The offset is applied to the start, not the end: at x = 100 with dx = -640 the widget runs
    // from -540 to 100.
    return uiNodeMoveFrom(agent, w, duration, w->x + dx.value_or(0), w->y + dy.value_or(0), std::move(callback));
}
Tween uiNodeAppearMoveIn(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Opt x, Opt y,
                         Done callback) {
    // Passing linearInter as the alpha interpolator fades the widget in along the way; its present
    // place is the end of the path.
    return moveWidget(agent, w, duration, x.value_or(w->x), y.value_or(w->y), w->x, w->y, std::move(callback),
                      transition::linearInter);
}

Tween uiNodeFadeIn(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Done callback) {
    // Alpha goes to 0 before show(), or the widget could appear at full strength until the first
    // step.
    if (w->node) w->node->setAlpha(0);
    w->show();
    return widgetTween(
        agent, w, duration, [](UIBase& s, double p) { s.node->setAlpha(p); }, std::move(callback));
}
Tween uiNodeFadeOut(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Done callback) {
    std::weak_ptr<UIBase> weak = w;
    return widgetTween(
        agent, w, duration, [](UIBase& s, double p) { s.node->setAlpha(1 - p); },
        [weak, callback = std::move(callback)] {
            if (auto s = weak.lock()) {
                // The widget is hidden before its alpha returns to 1, so it does not flash up
                // again, and a later show() finds it opaque.
                s->hide();
                if (s->node) s->node->setAlpha(1);
            }
            if (callback) callback();
        });
}
Tween fadeIn(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, Done callback) {
    return nodeTween(
        agent, n, duration, [](engine::Node& s, double p) { s.setAlpha(p); }, std::move(callback));
}
Tween fadeOut(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, Done callback) {
    std::weak_ptr<engine::Node> weak = n;
    return nodeTween(
        agent, n, duration, [](engine::Node& s, double p) { s.setAlpha(1 - p); },
        [weak, callback = std::move(callback)] {
            if (auto s = weak.lock()) {
                // Same order as in uiNodeFadeOut: hide first, then reset the alpha for the next
                // use.
                s->hide();
                s->setAlpha(1);
            }
            if (callback) callback();
        });
}
Tween flash(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, Done callback) {
    // The node is left visible with alpha 0, unlike after fadeOut, which hides it and restores
    // alpha 1.
    auto inter = sinInterFactory(3);
    return nodeTween(
        agent, n, duration, [inter](engine::Node& s, double p) { s.setAlpha(inter(0, 1, p)); }, std::move(callback));
}
Tween uiNodeScale(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, double fromX, double fromY,
                  double toX, double toY, Done callback) {
    return widgetTween(
        agent, w, duration, [=](UIBase& s, double p) { s.setScale(lerp(fromX, toX, p), lerp(fromY, toY, p)); },
        std::move(callback));
}
Tween uiNodeScaleIn(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, double sx, double sy,
                    Done callback) {
    // The scale at the call is the target, so it must be the final one before this starts.
    auto [tx, ty] = w->getScale();
    return uiNodeScale(agent, w, duration, sx, sy, tx, ty, std::move(callback));
}
Tween uiNodeAppearIn(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, double sx, double sy,
                     Done callback) {
    return nodeTween(
        agent, n, duration,
        [=](engine::Node& s, double p) {
            s.setAlpha(p);
            // Ends at scale 1 on both axes whatever scale the node had before, unlike scaleIn,
            // which returns to the node's own.
            s.setScale(lerp(sx, 1, p), lerp(sy, 1, p));
        },
        std::move(callback));
}
Tween scaleOut(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, double sx, Opt sy,
               Done callback) {
    // Without sy both axes end at sx. The final scale stays on the node; nothing resets it or
    // hides the node afterwards.
    double x0 = n->scaleX(), y0 = n->scaleY(), ty = sy.value_or(sx);
    return nodeTween(
        agent, n, duration, [=](engine::Node& s, double p) { s.setScale(lerp(x0, sx, p), lerp(y0, ty, p)); },
        std::move(callback));
}
Tween scaleIn(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, double sx, Opt sy,
              Done callback) {
    // The node's present scale is the goal and (sx, sy) the start, the reverse of scaleOut.
    double x1 = n->scaleX(), y1 = n->scaleY(), fy = sy.value_or(sx);
    return nodeTween(
        agent, n, duration, [=](engine::Node& s, double p) { s.setScale(lerp(sx, x1, p), lerp(fy, y1, p)); },
        std::move(callback));
}
Tween light(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, double level, Done callback) {
    // Brightness runs from level back to 1: a level of 2 gives 1.5 at the midpoint.
    return nodeTween(
        agent, n, duration, [level](engine::Node& s, double p) { s.setBrightness(lerp(level, 1, p)); },
        std::move(callback));
}
Tween moveDistance(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, Opt dx, Opt dy,
                   Done callback) {
    // Works on the engine node's position and not the widget's layout place. Both ends are fixed
    // here, so the path does not pile up offsets from step to step.
    auto p0 = n->position();
    double x1 = p0.x + dx.value_or(0), y1 = p0.y + dy.value_or(0);
    return nodeTween(
        agent, n, duration, [=](engine::Node& s, double p) { s.setPosition(lerp(p0.x, x1, p), lerp(p0.y, y1, p)); },
        std::move(callback));
}
Tween changeNumber(const engine::Agent::Ptr& agent, std::weak_ptr<void> owner, std::function<void(double)> set,
                   double duration, double from, double to, transition::Interpolator inter, Done callback) {
    auto run = [owner, set = std::move(set), inter = std::move(inter), from, to](double p) {
        // The owner is held as weak_ptr<void>, so any shared object can serve. Once it is gone the
        // run ends here, and neither set nor the callback is called again.
        if (owner.expired()) return false;
        set(inter(from, to, p));
        return true;
    };
    return transition::detail::runTween(agent, duration, std::move(run), adapt(std::move(callback)));
}
Tween uiNodeRotation(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, double speed) {
    // The result is null for a widget without a node, so a caller must test it before cancelling.
    return w->node ? rotation(agent, w->node, duration, speed) : nullptr;
}
Tween rotation(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double duration, double speed) {
    double r0 = n->rotation(), r1 = speed * duration;
    return nodeTween(agent, n, duration, [=](engine::Node& s, double p) { s.setRotation(lerp(r0, r1, p)); }, {});
}
Tween uiNoderotationFrom(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, double start,
                         Done callback) {
    if (!w->node) return nullptr;
    // The present rotation is the end of the turn and start its beginning. For a widget without a
    // node the callback does not run.
    double r1 = w->node->rotation();
    return nodeTween(
        agent, w->node, duration, [=](engine::Node& s, double p) { s.setRotation(lerp(start, r1, p)); },
        std::move(callback));
}

RunningPtr breathScale(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double period, double amplitude) {
    return perFrame(agent, n, [=](engine::Node& s, double t) {
        // Swings between 1 and 1 + 2 × amplitude, so it never shrinks below full size for a
        // positive amplitude: 0.1 gives 1.0 to 1.2, starting at 1.1. It replaces any scale the
        // node had.
        s.setScale(1 + amplitude + amplitude * std::sin(2 * kPi * t / period));
    });
}
RunningPtr breathAlpha(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, double period, double amplitude) {
    return perFrame(
        agent, n, [=](engine::Node& s, double t) { s.setAlpha(0.5 + amplitude * std::sin(2 * kPi * t / period) / 2); });
}
RunningPtr uiNodeBreath(const engine::Agent::Ptr& agent, const WidgetPtr& w, double period) {
    // An empty Running stands in for the effect, so the caller can cancel without testing for
    // null.
    if (!w->node) return std::make_shared<Running>(nullptr);
    return perFrame(agent, w->node,
                    [=](engine::Node& s, double t) { s.setAlpha(0.5 - 0.5 * std::cos(t / (2 * kPi * period))); });
}
RunningPtr uiNodeChangeText(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n,
                            std::function<void(const std::string&)> setText, std::string textA, std::string textB,
                            double period) {
    return perFrame(
        agent, n,
        [=](engine::Node& s, double t) {
            // setText is called on every frame, not only when the text changes, so it should be
            // cheap to repeat.
            setText(oddPhase(t, period) ? textB : textA);
            // The alpha is -0.1 at each multiple of the period, exactly where the text switches,
            // and 1.5 halfway between. It is at least 1 from about 0.31 to 0.69 of each period,
            // which keeps the text readable for a while.
            s.setAlpha(0.7 - 0.8 * std::cos(2 * kPi * t / period));
        },
        [](engine::Node& s) { s.setAlpha(1); });
}
RunningPtr breathWithFunctionAB(const engine::Agent::Ptr& agent, const engine::Node::Ptr& n, Done functionA,
                                Done functionB, double period) {
    return perFrame(
        agent, n,
        [=](engine::Node& s, double t) {
            // The chosen function runs on every frame of its period, so it must tolerate repeated
            // calls. Both may be empty; the node then only pulses.
            const Done& f = oddPhase(t, period) ? functionB : functionA;
            if (f) f();
            s.setAlpha(0.7 - 0.8 * std::cos(2 * kPi * t / period));
        },
        [](engine::Node& s) { s.setAlpha(1); });
}

void wait(const engine::Agent::Ptr& agent, Opt duration, Done callback) {
    // An empty callback is replaced by one that does nothing, so the timer has something it can
    // call.
    agent->timeout(duration.value_or(0), callback ? std::move(callback) : Done([] {}));
}

void flashScreen(const engine::Agent::Ptr& agent, double duration, Done callback) {
    auto white = display_ex::newBgColorStage(1, 1, 1);
    agent->timeout(duration, [white, callback = std::move(callback)] {
        // The white layer is taken away before the callback, which therefore runs with the normal
        // screen back.
        white->remove();
        if (callback) callback();
    });
}

Tween turnOverX(const engine::Agent::Ptr& agent, const engine::Node::Ptr& front, const engine::Node::Ptr& back,
                double duration, Done callback) {
    // The back opens to the front's horizontal scale, not its own. The back is not touched during
    // the first half, so the caller must keep it closed or hidden until then.
    double s = front->scaleX();
    std::weak_ptr<engine::Node> weakBack = back;
    // The returned tween covers only the front's half. The back's half is a separate tween started
    // from its callback. With a duration of 0.4 each takes 0.2.
    return nodeTween(
        agent, front, duration / 2, [s](engine::Node& n, double p) { n.setScale(cosInter(s, 0, p), n.scaleY()); },
        [agent, weakBack, s, duration, callback = std::move(callback)] {
            auto b = weakBack.lock();
            // Without a back node the flip ends here and the callback does not run.
            if (!b) return;
            nodeTween(
                agent, b, duration / 2, [s](engine::Node& n, double p) { n.setScale(cosInter(0, s, p), n.scaleY()); },
                callback);
        });
}

RunningPtr shakeInterval(const engine::Agent::Ptr& agent, const WidgetPtr& w, double interval, double shakeTime,
                         int shakes, double amplitude) {
    engine::Node::Ptr n = w->node;
    if (!n) return std::make_shared<Running>(nullptr);
    // Each swing is measured from this saved angle and not from the current one, so repeated
    // series do not drift.
    double r0 = n->rotation();
    std::weak_ptr<engine::Node> weak = n;
    std::weak_ptr<engine::Agent> weakAgent = agent;
    // The timer belongs to the agent, so its closure holds the agent weakly; a strong capture
    // would let the agent keep itself alive.
    auto timer = agent->interval(interval, [agent = weakAgent, weak, r0, shakeTime, shakes, amplitude] {
        auto a = agent.lock();
        auto node = weak.lock();
        if (!a || !node) return;
        // Each swing out and back is one triangle of the series.
        nodeTween(a, node, 2 * shakeTime * shakes,
                  [=](engine::Node& s, double p) {
                      // phase climbs from 0 to 2 once per shake, and 1 - |phase - 1| turns that
                      // into 0, 1, 0. With 3 shakes, p = 1/12 gives phase 0.5 and half the
                      // amplitude, p = 1/6 the full amplitude, and p = 1/3 is back at r0. A series
                      // of 3 with shakeTime 0.05 lasts 0.3, and an interval shorter than that
                      // makes series overlap on the same rotation.
                      double phase = std::fmod(p * shakes * 2, 2.0);
                      s.setRotation(r0 + amplitude * (1 - std::abs(phase - 1)));
                  },
                  {});
    });
    return std::make_shared<Running>([weakAgent, weak, timer, r0] {
        if (auto a = weakAgent.lock()) a->cancel(timer);
        if (auto node = weak.lock()) node->setRotation(r0);
    });
}

void setSoundCue(std::function<void(const std::string&)> play) { soundCue() = std::move(play); }

void listViewMoveIn(const engine::Agent::Ptr& agent, const std::vector<WidgetPtr>& widgets, double duration,
                    double interval, int count, Done callback) {
    // Played once for the whole list, before the first widget moves, and not at all for an empty
    // list.
    if (!widgets.empty() && soundCue()) soundCue()("menu_bar_fly");
    // Every widget starts hidden, so those still waiting for their turn do not stand in place
    // meanwhile.
    for (const auto& w : widgets) w->hide();
    Weak list = weakList(widgets);
    // The smaller number keeps list[i] in range when count exceeds the number of widgets.
    int n = std::min<int>(count, int(list.size()));
    series(
        agent, n, interval,
        [agent, list, duration](int i) {
            auto w = list[i].lock();
            if (!w) return;
            w->show();
            // The fade takes half the time of the move, so the widget is opaque for the second
            // half of its flight. One tween writes the node's alpha and the other the widget's
            // position, so they do not disturb each other.
            uiNodeFadeIn(agent, w, duration / 2);
            uiNodeMoveFromDistance(agent, w, duration, -640, 0);
        },
        [list, count, callback = std::move(callback)] {
            // The loop starts at the last widget of the series: with count 5 and 8 widgets it
            // shows indices 4 to 7. max keeps the start from going negative when count is 0, and
            // then all are shown at once.
            for (std::size_t i = std::max(count - 1, 0); i < list.size(); ++i)
                if (auto w = list[i].lock()) w->show();
            if (callback) callback();
        });
}

void listViewMoveOut(const engine::Agent::Ptr& agent, const std::vector<WidgetPtr>& widgets, double duration,
                     double interval, int count, Done callback) {
    Weak list = weakList(widgets);
    int n = std::min<int>(count, int(list.size()));
    series(
        agent, n, interval,
        [agent, list, duration](int i) {
            auto w = list[i].lock();
            if (!w) return;
            // Both tweens last equally long. The fade ends by hiding the widget and restoring its
            // alpha, the move by putting it back, so it can be shown again as it was.
            uiNodeFadeOut(agent, w, duration);
            uiNodeMoveOutDistance(agent, w, duration, 640, 0);
        },
        [list, count, callback = std::move(callback)] {
            // Widgets beyond count are not animated; they vanish together once the series has
            // finished.
            for (std::size_t i = std::max(count - 1, 0); i < list.size(); ++i)
                if (auto w = list[i].lock()) w->hide();
            if (callback) callback();
        });
}

namespace {
void moveItems(const engine::Agent::Ptr& agent, const std::vector<WidgetPtr>& widgets, double duration, double dx,
               double dy, bool in, Done callback) {
    Weak list = weakList(widgets);
    std::vector<std::pair<double, double>> at;
    // All positions are taken before anything moves and are matched to the widgets by index.
    for (const auto& w : widgets) at.push_back(w->getPosition());
    std::weak_ptr<engine::Agent> weakAgent = agent;
    Done done = callback;
    // With 4 widgets and a duration of 0.6 the moves start at 0, 0.2, 0.4 and 0.6, and the series
    // is done at 0.8. The last move ends at 1.2 and the callback comes at 1.4. In the other form
    // it comes at 0.8, while the last widgets are still arriving.
    if (!in && callback)  // the To form waits one more duration after the series
        done = [weakAgent, duration, callback] {
            if (auto a = weakAgent.lock()) a->timeout(duration, callback);
        };
    series(
        agent, int(list.size()), duration / 3,
        [agent, list, at, duration, dx, dy, in](int i) {
            auto w = list[i].lock();
            if (!w) return;
            auto [x, y] = at[i];
            w->show();
            // The offset is added on the way in and subtracted on the way out, so a positive dx
            // brings widgets in from the right and sends them off to the left. After leaving they
            // stay at the far point, still shown.
            if (in)
                uiNodeMove(agent, w, duration, x + dx, y + dy, x, y);
            else
                uiNodeMove(agent, w, duration, x, y, x - dx, y - dy);
        },
        std::move(done));
}
}  // namespace

void moveItemsFromDistance(const engine::Agent::Ptr& agent, const std::vector<WidgetPtr>& widgets, double duration,
                           Opt dx, Opt dy, Done callback) {
    moveItems(agent, widgets, duration, dx.value_or(0), dy.value_or(0), true, std::move(callback));
}
void moveItemsToDistance(const engine::Agent::Ptr& agent, const std::vector<WidgetPtr>& widgets, double duration,
                         Opt dx, Opt dy, Done callback) {
    moveItems(agent, widgets, duration, dx.value_or(0), dy.value_or(0), false, std::move(callback));
}

void drop(const engine::Agent::Ptr& agent, const WidgetPtr& w, double duration, Done callback) {
    double x = w->x, y = w->y;
    std::weak_ptr<UIBase> weak = w;
    // Smaller y is higher: from a place at y = 300 the fall runs from -200 to 320, then back up to
    // 300. The duration covers only the fall, so the callback comes about 0.1 later, and not at
    // all if the widget is gone by then.
    uiNodeMove(agent, w, duration, x, y - 500, x, y + 20, [agent, weak, x, y, callback = std::move(callback)] {
        if (auto s = weak.lock()) uiNodeMoveTo(agent, s, 0.1, x, y, callback);
    });
}

}  // namespace velmora::gameui::trailer
