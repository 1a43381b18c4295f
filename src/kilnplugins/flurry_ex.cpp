/*
 * Turns the director's module events into timed analytics events through one shared binding. The
 * first load() picks the binding and subscribes to the director; later calls return the same
 * object without subscribing again. Entering a module starts its event and leaving ends it.
 */
#include "kilnplugins/flurry_ex.hpp"

#include "engine/Engine.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/globals.hpp"

namespace velmora::flurry_ex {

namespace {
struct State {
    std::shared_ptr<Binding> engineBinding;
    std::shared_ptr<Binding> flurry;
};
State& state() { return engine::moduleState<State>(); }

std::shared_ptr<Binding> noOpBinding() {
    auto b = std::make_shared<Binding>();
    b->init = [](const std::string&) {};
    b->logEvent = [](const std::string&, const engine::Value&, bool) {};
    b->endTimedEvent = [](const std::string&) {};
    b->setUserInfo = [](const engine::Value&) {};
    return b;
}

// Start and end both take their name from here, so that the end finds the event that was started.
std::string moduleName(const engine::Value& module) {
    return module.isString() ? module.asString() : module.toString();
}
}  // namespace

// Has to come before the first load(), which keeps its choice.
void setEngineBinding(std::shared_ptr<Binding> binding) { state().engineBinding = std::move(binding); }

std::shared_ptr<Binding> load() {
    State& s = state();
    if (s.flurry) return s.flurry;
    s.flurry = (isDesktopBuild() || !s.engineBinding) ? noOpBinding() : s.engineBinding;
    // The listeners hold the binding weakly; the module state is what keeps it alive.
    std::weak_ptr<Binding> weak = s.flurry;
    director::enterModule().add([weak](const engine::Value& module, const engine::Agent::Ptr&) {
        if (auto b = weak.lock(); b && b->logEvent) b->logEvent(moduleName(module), b->args, true);
    });
    director::leavingModule().add([weak](const engine::Value& module, const engine::Agent::Ptr&) {
        auto b = weak.lock();
        if (!b) return;
        b->args = engine::Value();
        if (b->endTimedEvent) b->endTimedEvent(moduleName(module));
    });
    return s.flurry;
}

}  // namespace velmora::flurry_ex
