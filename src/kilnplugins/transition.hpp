#pragma once
// Tweens and per-frame workers on a run-time agent. A tween moves named
// fields or setters of a target from start to end values over a duration,
// measured on the agent's own clock, so pausing the agent pauses it. Names
// are resolved once when the tween is made: a field is a getter/setter pair
// and a setter an operation of several numbers, both registered per target
// type. The target is held weakly: the tween stops when it is gone (or, for
// a node, removed from the scene), without its callback.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/presentations.hpp"

namespace velmora::transition {

// The handle of every tween and worker; cancel() removes its per-frame work.
class Transition {
public:
    void cancel();
    // False once finished, cancelled or its agent removed.
    bool running() const;

private:
    friend struct Starter;
    std::weak_ptr<engine::Agent> agent_;
    engine::ListenerId id_ = 0;
    bool done_ = false;
};
using TransitionPtr = std::shared_ptr<Transition>;
using Callback = std::function<void(const TransitionPtr&)>;

inline void cancelTransition(const TransitionPtr& t) {
    if (t) t->cancel();
}

// (a, b, p) → the value between a and b at progress p in 0..1.
using Interpolator = std::function<double(double a, double b, double p)>;
double linearInter(double a, double b, double p);
// a + easing(p × ratio) × (b − a); easing defaults to the identity.
Interpolator interManager(std::function<double(double)> easing = {}, double ratio = 1);

// worker(t, dt) on every frame of the agent until the handle is cancelled.
TransitionPtr start(const engine::Agent::Ptr& agent, std::function<void(double t, double dt)> worker);
inline TransitionPtr startTransition(const engine::Agent::Ptr& agent, std::function<void(double, double)> worker) {
    return start(agent, std::move(worker));
}
// worker(p) with p from 0 (at once) to 1 (the last call), then the callback.
TransitionPtr timePeriod(const engine::Agent::Ptr& agent, double duration, std::function<void(double p)> worker,
                         Callback callback = {});

// One entry of a tween field table. A plain field uses the first value of
// `from` and `to`, each read from the target at the start when empty; a
// setter gets every element of `from` interpolated with the one of `to` at
// the same place, as separate arguments.
struct Field {
    std::string name;
    std::vector<double> from, to;
};
using Fields = std::vector<Field>;

// ---- registering names per target type ----

namespace detail {
struct Access {
    std::function<double(void*)> get;                          // plain field
    std::function<void(void*, double)> set;                    // plain field
    std::function<void(void*, std::span<const double>)> call;  // setter
};
const Access* find(std::type_index type, const std::string& name);
void add(std::type_index type, const std::string& name, Access a);
void ensureBuiltins();
}  // namespace detail

template <class T>
void registerField(const std::string& name, std::function<double(T&)> get, std::function<void(T&, double)> set) {
    detail::add(typeid(T), name,
                {[get](void* p) { return get(*static_cast<T*>(p)); },
                 [set](void* p, double v) { set(*static_cast<T*>(p), v); },
                 {}});
}
template <class T>
void registerSetter(const std::string& name, std::function<void(T&, std::span<const double>)> fn) {
    detail::add(typeid(T), name, {{}, {}, [fn](void* p, std::span<const double> v) { fn(*static_cast<T*>(p), v); }});
}

namespace detail {

// The entry for `name` on T or on the registered base it derives from, with
// the cast from T to that type.
template <class T>
std::pair<const Access*, void* (*)(T*)> lookup(const std::string& name) {
    ensureBuiltins();
    if (auto* a = find(typeid(T), name)) return {a, [](T* p) -> void* { return p; }};
    if constexpr (std::is_base_of_v<engine::Node, T>)
        if (auto* a = find(typeid(engine::Node), name))
            return {a, [](T* p) -> void* { return static_cast<engine::Node*>(p); }};
    if constexpr (std::is_base_of_v<engine::Stage, T>)
        if (auto* a = find(typeid(engine::Stage), name))
            return {a, [](T* p) -> void* { return static_cast<engine::Stage*>(p); }};
    if constexpr (std::is_base_of_v<presentations::ProgressBar, T>)
        if (auto* a = find(typeid(presentations::ProgressBar), name))
            return {a, [](T* p) -> void* { return static_cast<presentations::ProgressBar*>(p); }};
    return {nullptr, nullptr};
}

[[noreturn]] void unknownName(const std::string& name);
[[noreturn]] void badSetter(const std::string& name);
[[noreturn]] void noTarget();

// One step per entry: run(target, p) writes the value at progress p.
template <class T>
using Step = std::function<void(T&, double)>;

template <class T>
Step<T> makeStep(T& target, const Field& f, const Interpolator& inter) {
    // Plain names rather than a structured binding, which lambdas may not capture before clang 16.
    auto found = lookup<T>(f.name);
    const Access* acc = found.first;
    auto cast = found.second;
    if (!acc) unknownName(f.name);
    if (acc->call) {
        if (f.from.empty() || f.to.size() < f.from.size()) badSetter(f.name);
        return [acc, cast, from = f.from, to = f.to, inter](T& t, double p) {
            std::vector<double> v(from.size());
            for (std::size_t i = 0; i < from.size(); ++i) v[i] = inter(from[i], to[i], p);
            acc->call(cast(&t), v);
        };
    }
    double a = f.from.empty() ? acc->get(cast(&target)) : f.from[0];
    double b = f.to.empty() ? acc->get(cast(&target)) : f.to[0];
    return [acc, cast, a, b, inter](T& t, double p) { acc->set(cast(&t), inter(a, b, p)); };
}

template <class T>
bool gone(const T& t) {
    if constexpr (std::is_base_of_v<engine::Node, T>) return !t.alive();
    if constexpr (std::is_base_of_v<engine::Stage, T>) return t.isRemoved();
    return false;
}

// Registers the per-frame worker of a tween whose steps are built; `run(p)`
// answers false when the target is gone.
TransitionPtr runTween(const engine::Agent::Ptr& agent, double duration, std::function<bool(double)> run,
                       Callback callback);

}  // namespace detail

// The general tween. Every step runs once with p = 0 before the call returns.
template <class T>
TransitionPtr interpolationTransition(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target,
                                      double duration, const Fields& fields, Interpolator inter = linearInter,
                                      Callback callback = {}) {
    if (!target) detail::noTarget();
    if (!inter) inter = linearInter;
    std::vector<detail::Step<T>> steps;
    steps.reserve(fields.size());
    for (const auto& f : fields) steps.push_back(detail::makeStep(*target, f, inter));
    std::weak_ptr<T> weak = target;
    auto run = [weak, steps = std::move(steps)](double p) {
        auto t = weak.lock();
        if (!t || detail::gone(*t)) return false;
        for (const auto& s : steps) s(*t, p);
        return true;
    };
    return detail::runTween(agent, duration, std::move(run), std::move(callback));
}

template <class T>
TransitionPtr change(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target, double duration,
                     const std::string& name, std::vector<double> from, std::vector<double> to, Callback callback = {},
                     Interpolator inter = linearInter) {
    return interpolationTransition(agent, target, duration, {{name, std::move(from), std::move(to)}}, std::move(inter),
                                   std::move(callback));
}

namespace detail {
inline std::vector<double> opt(std::optional<double> v) { return v ? std::vector<double>{*v} : std::vector<double>{}; }
}  // namespace detail

template <class T>
TransitionPtr move(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target, double duration,
                   std::optional<double> x0, std::optional<double> y0, std::optional<double> x1,
                   std::optional<double> y1, Callback callback = {}, Interpolator inter = linearInter) {
    using detail::opt;
    return interpolationTransition(agent, target, duration, {{"x", opt(x0), opt(x1)}, {"y", opt(y0), opt(y1)}},
                                   std::move(inter), std::move(callback));
}

template <class T>
TransitionPtr movexyz(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target, double duration,
                      std::optional<double> x0, std::optional<double> y0, std::optional<double> z0,
                      std::optional<double> x1, std::optional<double> y1, std::optional<double> z1,
                      Callback callback = {}, Interpolator inter = linearInter) {
    using detail::opt;
    return interpolationTransition(agent, target, duration,
                                   {{"x", opt(x0), opt(x1)}, {"y", opt(y0), opt(y1)}, {"z", opt(z0), opt(z1)}},
                                   std::move(inter), std::move(callback));
}

template <class T>
TransitionPtr moveTo(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target, double duration, double x1,
                     double y1, Callback callback = {}) {
    return move(agent, target, duration, {}, {}, x1, y1, std::move(callback));
}

template <class T>
TransitionPtr movexyzTo(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target, double duration, double x1,
                        double y1, double z1, Callback callback = {}) {
    return movexyz(agent, target, duration, {}, {}, {}, x1, y1, z1, std::move(callback));
}

// From (x + dx, y + dy) back to the current (x, y), both read at the call.
template <class T>
TransitionPtr moveFromDelta(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target, double duration,
                            double dx, double dy, Callback callback = {}) {
    auto [ax, cx] = detail::lookup<T>("x");
    auto [ay, cy] = detail::lookup<T>("y");
    if (!ax || !ax->get) detail::unknownName("x");
    if (!ay || !ay->get) detail::unknownName("y");
    double x = ax->get(cx(target.get())), y = ay->get(cy(target.get()));
    return move(agent, target, duration, x + dx, y + dy, x, y, std::move(callback));
}

template <class T>
TransitionPtr scaleTo(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target, double duration, double scalex,
                      double scaley, Callback callback = {}, Interpolator inter = linearInter) {
    return interpolationTransition(agent, target, duration, {{"scalex", {}, {scalex}}, {"scaley", {}, {scaley}}},
                                   std::move(inter), std::move(callback));
}

template <class T>
TransitionPtr fadeIn(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target, double duration,
                     Callback callback = {}) {
    return change(agent, target, duration, "setAlpha", {0}, {1}, std::move(callback));
}

// The target stays visible at alpha 0.
template <class T>
TransitionPtr fadeOut(const engine::Agent::Ptr& agent, const std::shared_ptr<T>& target, double duration,
                      Callback callback = {}) {
    return change(agent, target, duration, "setAlpha", {1}, {0}, std::move(callback));
}

}  // namespace velmora::transition
