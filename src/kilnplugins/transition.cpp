/*
 * Runs functions on an agent's frames and hands out a Transition to cancel them. start has no end
 * of its own; timePeriod and runTween call their function with 0 at once, then with the elapsed
 * fraction on each frame, and with exactly 1 at the end, measured on the agent's clock rather than
 * by summing frame lengths. The detail part keeps a registry that maps a type and a name to the
 * accessor of a field or setter; ensureBuiltins enters those of nodes, stages and bars.
 */
#include "kilnplugins/transition.hpp"

#include <algorithm>
#include <map>

#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::transition {

// Fills in handles for the free functions below. make raises on a null agent, so it runs before
// they touch the agent; bind comes last, once enterFrame.add has given the listener id that
// cancel() needs.
struct Starter {
    static TransitionPtr make(const engine::Agent::Ptr& agent) {
        if (!agent) raise("Transition needs a run-time agent");
        auto h = std::make_shared<Transition>();
        h->agent_ = agent;
        return h;
    }
    static void bind(Transition& h, engine::ListenerId id) { h.id_ = id; }
    static void finish(Transition& h) { h.done_ = true; }
};

void Transition::cancel() {
    if (done_) return;
    // A second call returns at once, and when the agent is already gone there is no listener left
    // to take off.
    done_ = true;
    if (auto a = agent_.lock()) a->enterFrame.remove(id_);
}

bool Transition::running() const {
    auto a = agent_.lock();
    return !done_ && a && !a->removed();
}

// Weighting both ends gives exactly a at 0 and b at 1 for finite values; 10 to 20 at 0.25 is 7.5 +
// 5 = 12.5.
double linearInter(double a, double b, double p) { return a * (1 - p) + b * p; }

Interpolator interManager(std::function<double(double)> easing, double ratio) {
    return [easing = std::move(easing), ratio](double a, double b, double p) {
        double q = p * ratio;
        return a + (easing ? easing(q) : q) * (b - a);
    };
}

TransitionPtr start(const engine::Agent::Ptr& agent, std::function<void(double, double)> worker) {
    auto h = Starter::make(agent);
    Starter::bind(*h, agent->enterFrame.add([worker = std::move(worker)](double t, double dt) { worker(t, dt); }));
    return h;
}

namespace {

// p on the agent's clock; a duration that is not positive ends at the first frame.
double progress(double t, double t0, double duration) { return duration > 0 ? (t - t0) / duration : 1; }

}  // namespace

TransitionPtr timePeriod(const engine::Agent::Ptr& agent, double duration, std::function<void(double)> worker,
                         Callback callback) {
    auto h = Starter::make(agent);
    double t0 = agent->time();
    worker(0);
    Starter::bind(*h, agent->enterFrame.add([self = h, t0, duration, worker = std::move(worker),
                                             callback = std::move(callback)](double t, double) {
        // With t0 = 10 and duration 2, t = 10.5 gives 0.25; t = 12.1 gives 1.05, for which the
        // worker gets 1.
        double p = progress(t, t0, duration);
        if (p < 1) return worker(p);
        // Comes before the last calls, so running() is already false in them and a cancel() from
        // the callback does nothing.
        self->cancel();
        worker(1);
        if (callback) callback(self);
    }));
    return h;
}

namespace detail {

namespace {
std::map<std::type_index, std::map<std::string, Access, std::less<>>>& registry() {
    // Made at the first call, so a registration during static initialisation finds it ready.
    static std::map<std::type_index, std::map<std::string, Access, std::less<>>> r;
    return r;
}

double arg(std::span<const double> v, std::size_t i, double fallback) { return i < v.size() ? v[i] : fallback; }

void registerBuiltins() {
    using engine::Node;
    // Position and scale are set in pairs, so a field for one axis reads the other at each write
    // and keeps it.
    registerField<Node>(
        "x", [](Node& n) { return n.position().x; }, [](Node& n, double v) { n.setPosition(v, n.position().y); });
    registerField<Node>(
        "y", [](Node& n) { return n.position().y; }, [](Node& n, double v) { n.setPosition(n.position().x, v); });
    registerField<Node>(
        "z", [](Node& n) { return n.z(); }, [](Node& n, double v) { n.setZ(v); });
    registerField<Node>(
        "scalex", [](Node& n) { return n.scaleX(); }, [](Node& n, double v) { n.setScale(v, n.scaleY()); });
    registerField<Node>(
        "scaley", [](Node& n) { return n.scaleY(); }, [](Node& n, double v) { n.setScale(n.scaleX(), v); });
    registerField<Node>(
        "rotation", [](Node& n) { return n.rotation(); }, [](Node& n, double v) { n.setRotation(v); });
    registerSetter<Node>("setAlpha", [](Node& n, std::span<const double> v) { n.setAlpha(arg(v, 0, 1)); });
    registerSetter<Node>("setBrightness", [](Node& n, std::span<const double> v) { n.setBrightness(arg(v, 0, 1)); });
    registerSetter<Node>("setPosition",
                         [](Node& n, std::span<const double> v) { n.setPosition(arg(v, 0, 0), arg(v, 1, 0)); });
    // One number scales both axes: (2) gives 2 and 2, (2, 3) gives 2 and 3.
    registerSetter<Node>("setScale",
                         [](Node& n, std::span<const double> v) { n.setScale(arg(v, 0, 1), arg(v, 1, arg(v, 0, 1))); });
    registerSetter<Node>("setRotation", [](Node& n, std::span<const double> v) { n.setRotation(arg(v, 0, 0)); });
    registerSetter<Node>("setMaskColor", [](Node& n, std::span<const double> v) {
        n.setMaskColor({float(arg(v, 0, 1)), float(arg(v, 1, 1)), float(arg(v, 2, 1)), float(arg(v, 3, 1))});
    });

    using engine::Stage;
    registerSetter<Stage>("setAlpha", [](Stage& s, std::span<const double> v) { s.setAlpha(arg(v, 0, 1)); });
    registerSetter<Stage>("setBrightness", [](Stage& s, std::span<const double> v) { s.setBrightness(arg(v, 0, 1)); });
    registerSetter<Stage>("setMaskColor", [](Stage& s, std::span<const double> v) {
        s.setMaskColor({float(arg(v, 0, 1)), float(arg(v, 1, 1)), float(arg(v, 2, 1)), float(arg(v, 3, 1))});
    });

    using presentations::ProgressBar;
    registerSetter<ProgressBar>("setValue",
                                [](ProgressBar& b, std::span<const double> v) { b.setValue(arg(v, 0, 0)); });
    registerSetter<BarProgress>("setValue",
                                [](BarProgress& b, std::span<const double> v) { b.setValue(arg(v, 0, 0)); });
}
}  // namespace

void ensureBuiltins() {
    static bool done = (registerBuiltins(), true);
    (void)done;
}

// Looks under exactly this type and tries no base classes. The pointer stays valid while other
// entries are added, since map elements do not move.
const Access* find(std::type_index type, const std::string& name) {
    auto& r = registry();
    auto t = r.find(type);
    if (t == r.end()) return nullptr;
    auto a = t->second.find(name);
    return a == t->second.end() ? nullptr : &a->second;
}

void add(std::type_index type, const std::string& name, Access a) { registry()[type][name] = std::move(a); }

void unknownName(const std::string& name) { raise("Transition: the target has no field or setter " + name); }

void noTarget() { raise("Transition needs a target"); }

void badSetter(const std::string& name) { raise("Transition: setter " + name + " needs from and to values"); }

TransitionPtr runTween(const engine::Agent::Ptr& agent, double duration, std::function<bool(double)> run,
                       Callback callback) {
    auto h = Starter::make(agent);
    double t0 = agent->time();
    run(0);  // the target jumps to its start values at once
    // The agent's listener owns the handle, so a tween runs on when the caller drops it.
    Starter::bind(*h, agent->enterFrame.add([self = h, t0, duration, run = std::move(run),
                                             callback = std::move(callback)](double t, double) {
        double p = std::clamp(progress(t, t0, duration), 0.0, 1.0);
        if (p < 1) {
            if (!run(p)) self->cancel();  // the target is gone: stop writing to it
            return;
        }
        self->cancel();
        // When the target is gone by the last step, run(1) returns false and the callback is
        // skipped.
        if (run(1) && callback) callback(self);
    }));
    return h;
}

}  // namespace detail
}  // namespace velmora::transition
