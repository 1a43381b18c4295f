// Scroll: a drag moves a value; at the release the value flings on with the
// velocity the drag built up, snapping to pins, bouncing back into its range
// or just slowing down. While any fling runs, touch nodes that never set
// their own flag ignore new touches.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/Engine.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/gestureState.hpp"

namespace velmora::ui {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

// Listeners of one piece of per-frame work, removed together.
struct Run {
    std::weak_ptr<engine::Agent> agent, watch;
    engine::ListenerId frame = 0, destroy = 0, watchFrame = 0;
    void stop() {
        if (auto a = agent.lock()) {
            a->enterFrame.remove(frame);
            a->destroyed.remove(destroy);
        }
        if (auto w = watch.lock()) w->enterFrame.remove(watchFrame);
        agent.reset();
        watch.reset();
    }
};

struct Fling {
    Run run;
    bool first = true;
    std::optional<std::size_t> target;  // pin mode: index of the pin it heads for
    int side = 0;                       // bounce mode: side pin of the previous step (1 low, 2 high)
    int zeroSteps = 0;
    double started = 0;  // engine time
};

struct Module {
    std::weak_ptr<engine::Agent> agent;
    int flings = 0;
};
Module& module() { return engine::moduleState<Module>(); }

// Lives as long as the program: survives module switches.
engine::Agent::Ptr moduleAgent() {
    auto& m = module();
    auto a = m.agent.lock();
    if (!a || a->removed()) {
        a = engine::Engine::get().root()->newAgent();
        m.agent = a;
    }
    return a;
}

void suspendTouches() {
    ++module().flings;
    setDefaultDisabled(true);
}

void resumeTouches() {
    auto& m = module();
    if (m.flings > 0) --m.flings;
    setDefaultDisabled(m.flings > 0);
}

int sgn(double v) { return (v > 0) - (v < 0); }
}  // namespace

struct ScrollState {
    ScrollArgs args;
    engine::ListenerId onBegin = 0, onDragging = 0, onEnd = 0;
    bool begun = false;
    double startValue = 0, startTouch = 0, lastValue = 0, lastTime = 0, velocity = 0;
    std::optional<int> lastPin;
    std::shared_ptr<Fling> fling;  // shared so that a step outlives a listener ending it
    Run glide;
    bool isScrolling = false;

    bool pinMode() const { return !args.pinlist.empty(); }
    bool bounceMode() const { return !pinMode() && args.pinBack.has_value(); }
    double back() const { return args.pinBack.value_or(0); }
    double lower() const { return args.minValue - back(); }
    double upperDragging() const { return args.maxValue ? std::max(args.minValue, *args.maxValue) + back() : kInf; }
    double upperFlinging() const {
        return args.maxValue ? std::max(args.minValue - back(), *args.maxValue) + back() : kInf;
    }

    void cancelFling() {
        if (!fling) return;
        fling->run.stop();
        fling.reset();
        resumeTouches();
    }
    void stopGlide() {
        glide.stop();
        isScrolling = false;
    }
};

namespace {
using ScrollPtr = std::shared_ptr<ScrollState>;

struct Step {
    std::optional<double> velocity;  // none: the fling ends
    std::optional<double> position;  // none: the value stays
};

// The pin nearest the value, the lower on a tie (index).
std::size_t nearestIndex(const std::vector<double>& pins, double value) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < pins.size(); ++i)
        if (std::abs(pins[i] - value) < std::abs(pins[best] - value)) best = i;
    return best;
}

// Fires evScrollPin when the reported number changes; returns it (pin mode only).
std::optional<int> reportPin(Node& n, ScrollState& s, double value) {
    if (!s.pinMode()) return std::nullopt;
    int number =
        s.args.nearestPin ? s.args.nearestPin(value, s.velocity).second : int(nearestIndex(s.args.pinlist, value)) + 1;
    if (s.lastPin != number) {
        s.lastPin = number;
        n.events().evScrollPin.fire(n.displayNode(), number);
    }
    return number;
}

// The next pin from p in the direction of motion.
std::size_t chooseTarget(const std::vector<double>& pins, double p, double v) {
    for (std::size_t i = 0; i + 1 < pins.size(); ++i)
        if (pins[i] <= p && p <= pins[i + 1]) return v > 0 ? i + 1 : i;
    return p <= pins.front() ? 0 : pins.size() - 1;
}

void stopAtEnds(const ScrollState& s, double p, double& v) {
    if ((p <= s.lower() && v < 0) || (p >= s.upperFlinging() && v > 0)) v = 0;
}

void applyFriction(const ScrollState& s, double& v, double dt) {
    if (v < 0)
        v = std::min(0.0, v + s.args.friction * dt);
    else if (v > 0)
        v = std::max(0.0, v - s.args.friction * dt);
}

Step pinStep(Node& n, ScrollState& s, Fling& f, double v, double p, double p2, double dt) {
    const auto& pins = s.args.pinlist;
    if (f.first) {
        f.target = chooseTarget(pins, p2, v);
        n.events().evScrollPin.fire(n.displayNode(), int(*f.target) + 1);
        if (s.fling.get() != &f) return {};  // a listener ended it
    }
    double target = pins[*f.target];
    stopAtEnds(s, p2, v);
    if (sgn(p - target) != sgn(p2 - target)) {
        // Reached or crossed the target. No speed left (stopped at the end of
        // the range, where the first and last pins usually lie) rests there too.
        if (v < 0) {
            v += s.args.pinFriction;
            if (v >= 0) return {std::nullopt, target};
        } else {
            v -= s.args.pinFriction;
            if (v <= 0) return {std::nullopt, target};
        }
    } else {
        double pulled = p2 < target ? v + s.args.pinGravity * dt : v - s.args.pinGravity * dt;
        v = sgn(pulled) == -sgn(v) && sgn(v) != 0 ? 0 : pulled;
    }
    applyFriction(s, v, dt);
    return {v, p2};
}

Step bounceStep(Node& n, ScrollState& s, Fling& f, double v, double p2, double dt) {
    double high = std::max(s.args.minValue, *s.args.maxValue);
    int side = p2 > high ? 2 : p2 < s.args.minValue ? 1 : 0;
    double sideValue = side == 2 ? high : s.args.minValue;
    n.events().evScrollPin.fire(n.displayNode(), side ? std::optional<int>(side) : std::nullopt);
    stopAtEnds(s, p2, v);
    applyFriction(s, v, dt);
    if (side) {
        if (f.side && f.side != side) return {std::nullopt, sideValue};
        f.side = side;
        v += p2 < sideValue ? s.args.pinGravity * dt : -s.args.pinGravity * dt;
    } else if (f.side) {
        // Back inside from the overscroll: rest flush with the end it came from.
        double end = f.side == 2 ? high : s.args.minValue;
        f.side = 0;
        return {std::nullopt, end};
    }
    if (v == 0) return {std::nullopt, p2};
    return {v, p2};
}

Step plainStep(ScrollState& s, double v, double p2, double dt) {
    if (v < 0) {
        v += s.args.friction * dt;
        if (v >= 0) return {std::nullopt, p2};
    } else {
        v -= s.args.friction * dt;
        if (v <= 0) return {std::nullopt, p2};
    }
    stopAtEnds(s, p2, v);
    return {v, p2};
}

Step flingStep(Node& n, ScrollState& s, Fling& f, double dt) {
    double v = s.velocity, p = s.lastValue;
    if (s.args.maxVelocity && std::abs(v) > *s.args.maxVelocity) v = *s.args.maxVelocity * sgn(v);
    double p2 = p + v * dt;
    Step r = s.pinMode()      ? pinStep(n, s, f, v, p, p2, dt)
             : s.bounceMode() ? bounceStep(n, s, f, v, p2, dt)
                              : plainStep(s, v, p2, dt);
    f.first = false;
    return r;
}

void applyFlingValue(Node& n, ScrollState& s, std::optional<double> position) {
    if (position) s.lastValue = *position;
    s.lastValue = std::clamp(s.lastValue, s.lower(), s.upperFlinging());
    s.args.setPosition(s.lastValue);
    n.events().evScroll.fire(n.displayNode(), s.lastValue);
}

// Touches come back before the listeners hear of the end, so a listener that
// throws cannot leave them off.
void endFling(Node& n, ScrollState& s, std::optional<int> pin) {
    s.cancelFling();
    n.events().evScrollEnd.fire(n.displayNode(), pin);
}

void flingFrame(const std::weak_ptr<Node>& weak, const ScrollPtr& s, double dt) {
    auto n = weak.lock();
    auto f = s->fling;
    if (!f) return;
    if (!n || !nodeAlive(*n)) {
        s->cancelFling();  // nothing left to scroll
        return;
    }
    Step r = flingStep(*n, *s, *f, dt);
    if (s->fling != f) return;
    s->velocity = r.velocity.value_or(0);
    // A pin fling that cannot move any more (pull no stronger than friction) settles on its pin.
    bool stalled = false;
    if (s->pinMode() && r.velocity && *r.velocity == 0 && dt > 0)
        stalled = ++f->zeroSteps >= 2;
    else if (dt > 0)
        f->zeroSteps = 0;
    if (stalled) r = {std::nullopt, s->args.pinlist[*f->target]};
    applyFlingValue(*n, *s, r.position);
    auto pin = reportPin(*n, *s, s->lastValue);
    if (!r.velocity && s->fling == f) endFling(*n, *s, pin);
}

// A fling still running after kMaxFlingSeconds (never ending, or on a paused
// agent) ends where it is, on its pin in pin mode.
void flingWatch(const std::weak_ptr<Node>& weak, const ScrollPtr& s) {
    auto f = s->fling;
    if (!f || engine::Engine::get().time() - f->started < kMaxFlingSeconds) return;
    auto n = weak.lock();
    if (!n || !nodeAlive(*n)) {
        s->cancelFling();
        return;
    }
    std::optional<double> settle;
    if (s->pinMode()) settle = s->args.pinlist[f->target.value_or(nearestIndex(s->args.pinlist, s->lastValue))];
    s->velocity = 0;
    applyFlingValue(*n, *s, settle);
    auto pin = reportPin(*n, *s, s->lastValue);
    if (s->fling == f) endFling(*n, *s, pin);
}

void startFling(Node& n, const ScrollPtr& s) {
    s->cancelFling();
    auto agent = s->args.rtAgent ? s->args.rtAgent : moduleAgent();
    if (agent->removed()) return;  // nothing would drive it
    auto f = std::make_shared<Fling>();
    std::weak_ptr<Node> weak = n.weak_from_this();
    auto root = engine::Engine::get().root();
    f->started = engine::Engine::get().time();
    f->run.agent = agent;
    f->run.frame = agent->enterFrame.add([weak, s](double, double dt) { flingFrame(weak, s, dt); });
    // An agent removed mid-fling takes the fling with it, and gives touches back.
    f->run.destroy = agent->destroyed.add([s] { s->cancelFling(); });
    f->run.watch = root;
    f->run.watchFrame = root->enterFrame.add([weak, s](double, double) { flingWatch(weak, s); });
    s->fling = f;
    suspendTouches();
}

double touchValue(const Node& n, const ScrollState& s, const TouchEvent& e) {
    engine::Vec2 local = n.screenToLocal(e.x, e.y);
    return -(s.args.axis == "y" ? local.y : local.x);
}

void beginScroll(Node& n, ScrollState& s, const TouchEvent& e) {
    s.cancelFling();
    s.startValue = s.args.getPosition();
    s.startTouch = touchValue(n, s, e);
    s.lastValue = s.startValue;
    s.lastTime = e.time;
    s.velocity = 0;
    s.begun = true;
}

void dragScroll(Node& n, ScrollState& s, const TouchEvent& e) {
    double touch = touchValue(n, s, e);
    if (!s.begun) beginScroll(n, s, e);  // attached during a drag
    double value = std::clamp(touch - s.startTouch + s.startValue, s.lower(), s.upperDragging());
    s.args.setPosition(value);
    n.events().evScroll.fire(n.displayNode(), value);
    reportPin(n, s, value);
    if (e.time > s.lastTime) {
        s.velocity = kVelocityKeep * s.velocity + (value - s.lastValue) / (e.time - s.lastTime);
        s.lastValue = value;
        s.lastTime = e.time;
    }
}

ScrollPtr scrollOf(const Node& n) {
    auto* g = n.gestures();
    return g ? g->scroll : nullptr;
}

void removeScrollListeners(Node& n, ScrollState& s) {
    auto& ev = n.events();
    ev.evDragBegin.remove(s.onBegin);
    ev.evDragging.remove(s.onDragging);
    ev.evDragEnd.remove(s.onEnd);
    s.onBegin = s.onDragging = s.onEnd = 0;
}
}  // namespace

NodePtr Node::catchScroll(const ScrollArgs& args) {
    check(args.getPosition && args.setPosition, "ui.Node:catchScroll needs getPosition and setPosition");
    check(!args.pinlist.empty() || !args.pinBack || args.maxValue,
          "ui.Node:catchScroll: pinBack without pins needs maxValue");
    auto& g = gestureState();
    if (!g.scroll) {
        g.scroll = std::make_shared<ScrollState>();
        // Removing the node stops its fling and glide at once, giving touches back.
        std::weak_ptr<ScrollState> ws = g.scroll;
        addEvents([ws] {
            if (auto st = ws.lock()) {
                st->cancelFling();
                st->stopGlide();
            }
        });
    }
    ScrollPtr s = g.scroll;
    catchDrag();
    removeScrollListeners(*this, *s);
    // Motion under the old configuration (its pins, its range) ends here.
    s->cancelFling();
    s->stopGlide();
    s->args = args;
    std::sort(s->args.pinlist.begin(), s->args.pinlist.end());
    std::weak_ptr<Node> weak = weak_from_this();
    std::weak_ptr<ScrollState> ws = s;
    auto with = [weak, ws](auto fn) {
        return [weak, ws, fn](const engine::Node::Ptr&, TouchEvent& e) {
            auto n = weak.lock();
            auto st = ws.lock();
            if (n && st) fn(*n, st, e);
        };
    };
    auto& ev = events();
    s->onBegin = ev.evDragBegin.add(with([](Node& n, const ScrollPtr& st, TouchEvent& e) { beginScroll(n, *st, e); }));
    s->onDragging = ev.evDragging.add(with([](Node& n, const ScrollPtr& st, TouchEvent& e) { dragScroll(n, *st, e); }));
    s->onEnd = ev.evDragEnd.add(with([](Node& n, const ScrollPtr& st, TouchEvent& e) {
        dragScroll(n, *st, e);
        st->begun = false;
        startFling(n, st);
    }));
    return shared_from_this();
}

// The drag recogniser stays, and a running fling goes on to its end.
NodePtr Node::stopCatchScroll() {
    if (auto s = scrollOf(*this)) {
        removeScrollListeners(*this, *s);
        s->begun = false;
    }
    return shared_from_this();
}

NodePtr Node::setScrollPosition(double value) {
    if (auto s = scrollOf(*this)) s->args.setPosition(value);
    return shared_from_this();
}

bool Node::isScrolling() const {
    auto s = scrollOf(*this);
    return s && s->isScrolling;
}

NodePtr Node::scrollTo(const engine::Agent::Ptr& agent, int page, double speed) {
    auto s = scrollOf(*this);
    check(s && !s->args.pinlist.empty(), "ui.Node:scrollTo needs a scroll with a pin list");
    if (s->isScrolling) return shared_from_this();
    check(page >= 1 && std::size_t(page) <= s->args.pinlist.size(),
          "ui.Node:scrollTo: no pin numbered " + std::to_string(page));
    double target = s->args.pinlist[std::size_t(page) - 1];
    double velocity = speed * sgn(target - s->args.getPosition());
    auto a = agent ? agent : moduleAgent();
    if (a->removed()) return shared_from_this();
    s->isScrolling = true;
    std::weak_ptr<Node> weak = weak_from_this();
    s->glide.agent = a;
    s->glide.frame = a->enterFrame.add([weak, s, target, velocity, page](double, double dt) {
        auto n = weak.lock();
        if (!n || !nodeAlive(*n)) {
            s->stopGlide();
            return;
        }
        double old = s->args.getPosition();
        double now = old + velocity * dt;
        s->args.setPosition(now);
        if ((target - old) * (target - now) > 0) return;
        s->args.setPosition(target);
        s->stopGlide();
        n->events().evScrollEnd.fire(n->displayNode(), page);
    });
    // Otherwise a later scrollTo would wait for ever.
    s->glide.destroy = a->destroyed.add([s] { s->stopGlide(); });
    return shared_from_this();
}

}  // namespace velmora::ui
