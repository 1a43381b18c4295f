#include "kilnplugins/director.hpp"

#include <memory>
#include <optional>

#include "engine/Engine.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::director {

namespace {
struct Request {
    engine::Value module;
    engine::Values args;
};

struct State {
    engine::Value module;
    engine::Agent::Ptr agent;
    bool loading = false;
    std::optional<Request> pending;
    ModuleEvent leaving;
    engine::Dispatcher<const engine::Value&> entering;
    ModuleEvent entered;
};

State& state() { return engine::moduleState<State>(); }

engine::modules::ModuleFn topLevelCode(const engine::Value& module) {
    if (module.isString()) return engine::modules::compile(module.asString());
    check(module.isFunction(), "director: module must be a name or a function");
    return [fn = module](std::span<const engine::Value> args) { return fn.call(args); };
}

engine::Value runLoad(State& s, const engine::Value& module, const engine::Values& args) {
    if (s.agent && !s.agent->removed()) {
        auto old = s.agent;
        s.leaving.fire(s.module, old);
        old->remove();
    }
    display_ex::clearStages();
    s.entering.fire(module);
    auto code = topLevelCode(module);
    s.agent = engine::Engine::get().root()->newAgent();
    auto agent = s.agent;
    engine::Values callArgs;
    callArgs.reserve(args.size() + 1);
    callArgs.emplace_back(agent);
    callArgs.insert(callArgs.end(), args.begin(), args.end());
    engine::Value result;
    try {
        result = code(callArgs);
    } catch (const ScriptError&) {
        throw;  // raised explicitly, it has shown its dialog; an assertion shows none
    } catch (const std::exception& e) {
        // A module that cannot build (a damaged layout, a file it cannot read) tells the player what failed.
        showError((module.isString() ? module.asString() : std::string("module")) + ": " + e.what());
        throw;
    }
    if (!result.truthy()) result = module;
    // A full collection would run here; shared ownership has already freed what is unused.
    s.module = result;
    s.entered.fire(result, agent);
    return result;
}
}  // namespace

engine::Value loadWith(const engine::Value& module, engine::Values args) {
    State& s = state();
    if (s.loading) {
        s.pending = Request{module, std::move(args)};
        return engine::Value(true);
    }
    s.loading = true;
    engine::Value result;
    try {
        result = runLoad(s, module, args);
    } catch (...) {
        s.loading = false;
        s.pending.reset();
        // A lookup that failed after the old agent went leaves no live agent to bind listeners to.
        if (s.agent && s.agent->removed()) s.agent.reset();
        throw;
    }
    s.loading = false;
    if (s.pending) {
        Request next = std::move(*s.pending);
        s.pending.reset();
        return loadWith(next.module, std::move(next.args));
    }
    return result;
}

engine::Agent::Ptr currentRuntimeAgent() { return state().agent; }
engine::Value currentModule() { return state().module; }
bool loading() { return state().loading; }

ModuleEvent& leavingModule() { return state().leaving; }
engine::Dispatcher<const engine::Value&>& enteringModule() { return state().entering; }
ModuleEvent& enterModule() { return state().entered; }

}  // namespace velmora::director
