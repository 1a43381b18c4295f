// Named events on tables and the frame-rate wait.
#include <map>

#include "engine/Log.hpp"
#include "kilnplugins/lang_ex.hpp"

namespace velmora {

using engine::Value;

namespace {
// The dispatcher a table holds under an event name.
class EventDispatcher : public engine::Object {
public:
    std::string typeName() const override { return "EventDispatcher"; }
    // Listeners are keyed by the address of their function, so adding the same one twice has no
    // effect, and neither has a value that is no function.
    void add(const Value& listener) {
        auto fn = listener.asFunction();
        if (!fn || ids_.count(fn.get())) return;
        // The function pointer is stored beside the id to keep the function alive; otherwise its
        // address could be reused and a new listener taken for this one.
        ids_[fn.get()] = {d_.add([listener](std::span<const Value> args) { listener.call(args); }), fn};
    }
    // A value that is no function looks up a null key, which add() does not store, so the result
    // is false.
    bool remove(const Value& listener) {
        auto it = ids_.find(listener.asFunction().get());
        if (it == ids_.end()) return false;
        d_.remove(it->second.first);
        ids_.erase(it);
        return true;
    }
    void fire(std::span<const Value> args) { d_.fire(args); }

private:
    engine::Dispatcher<std::span<const Value>> d_;
    std::map<const engine::Function*, std::pair<engine::ListenerId, engine::FunctionPtr>> ids_;
};

std::shared_ptr<EventDispatcher> held(const Value& target, const std::string& name) {
    return target.get(Value(name)).as<EventDispatcher>();
}
}  // namespace

void addEventListener(const Value& target, const std::string& name, const Value& listener) {
    auto d = held(target, name);
    if (!d) {
        Value field = target.get(Value(name));
        // Only nil or the shared do-nothing function may be replaced by a dispatcher; other data
        // under that name is kept and the call fails.
        check(field.isNil() || field == nopFunction(), "addEventListener: field " + name + " holds another value");
        d = std::make_shared<EventDispatcher>();
        target.set(Value(name), Value(d));
    }
    d->add(listener);
}

void removeEventListener(const Value& target, const std::string& name, const Value& listener) {
    auto d = held(target, name);
    if (!d) {
        warning("Listener was not added.");
        return;
    }
    d->remove(listener);
}

void dispatchEvent(const Value& target, const std::string& name, engine::Values args) {
    if (auto d = held(target, name)) d->fire(args);
}

void dispatchEventWithSelf(const Value& target, const std::string& name, engine::Values args) {
    auto d = held(target, name);
    if (!d) return;
    // `args` is this function's own copy, so putting the target in front does not touch the
    // caller's list.
    args.insert(args.begin(), target);
    d->fire(args);
}

void waitFullFps(std::function<void()> callback) {
    auto agent = director::currentRuntimeAgent();
    check(agent != nullptr && !agent->removed(), "waitFullFps needs a current module");
    waitFullFps(agent, std::move(callback));
}

void waitFullFps(const engine::Agent::Ptr& agent, std::function<void()> callback) {
    double deadline = agent->time() + 6;
    // The listener needs its own id to remove itself, but the id is known only once add() returns,
    // hence the shared box filled afterwards. The agent is captured weakly so that its own
    // listener does not keep it alive.
    auto id = std::make_shared<engine::ListenerId>(0);
    std::weak_ptr<engine::Agent> weak = agent;
    *id = agent->enterFrame.add([weak, id, deadline, callback = std::move(callback)](double time, double dt) {
        // A 0.02 s frame 3 s after the call keeps waiting; the same frame 6.1 s after it goes
        // through.
        if (dt > 0.017 && time <= deadline) return;
        if (auto a = weak.lock()) a->enterFrame.remove(*id);
        callback();
    });
}

}  // namespace velmora
