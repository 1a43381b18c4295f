#pragma once
// The module director: exactly one full-screen module is current. Each load
// removes the old module's agent with everything on it, empties the stage
// list and runs the new module's top-level code with a fresh agent. A load
// asked for during a load waits until that load has finished; of several
// such requests only the last runs.

#include <utility>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"

namespace velmora::director {

// `module` is a registered module name (its top-level code is looked up, not
// run, in engine::modules) or a function used as the top-level code. The code
// is called with (agent, args...). Returns its result, or `module` when it
// gives nil or false; true when the load had to wait; when a waiting load
// runs right after this one, what that load returns.
// A load that fails (unknown module, top-level code that throws) passes the
// error on and leaves the director usable; a request made during it is dropped.
// Top-level code that fails with anything but an explicit error or an
// assertion (a damaged file) shows the "出现错误" dialog with the module's name
// and the error first.
// After a failed lookup there is no current agent until the next load.
engine::Value loadWith(const engine::Value& module, engine::Values args);

template <class... A>
engine::Value load(const engine::Value& module, A&&... args) {
    return loadWith(module, engine::Values{engine::Value(std::forward<A>(args))...});
}

// The current module's agent (null before the first load). During a module's
// top-level code this is already the new agent.
engine::Agent::Ptr currentRuntimeAgent();
// The current module (nil before the first load). During a module's
// top-level code this is still the previous one.
engine::Value currentModule();
bool loading();

using ModuleEvent = engine::Dispatcher<const engine::Value&, const engine::Agent::Ptr&>;
// Before the old agent is removed: (old module, old agent). Not on the first load.
ModuleEvent& leavingModule();
// After the stages are cleared, before the module is looked up: (module argument of load).
engine::Dispatcher<const engine::Value&>& enteringModule();
// After the top-level code has run: (result, new agent).
ModuleEvent& enterModule();

}  // namespace velmora::director
