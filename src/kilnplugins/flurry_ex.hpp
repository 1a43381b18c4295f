#pragma once
// One timed analytics event per full-screen module: started when the
// director has loaded a module, ended when it leaves. The desktop build
// puts a binding that does nothing in place of the service.

#include <functional>
#include <memory>
#include <string>

#include "engine/Value.hpp"

namespace velmora::flurry_ex {

// The analytics service's operations. `args` are the parameters of the next
// module's timed event; a caller sets them before loading the module.
struct Binding {
    std::function<void(const std::string& key)> init;
    std::function<void(const std::string& name, const engine::Value& params, bool timed)> logEvent;
    std::function<void(const std::string& name)> endTimedEvent;
    std::function<void(const engine::Value& info)> setUserInfo;
    engine::Value args;
};

// The service a phone build provides (none by default).
void setEngineBinding(std::shared_ptr<Binding> binding);
// Loads the module once: chooses the binding and follows the director.
// Returns the binding in use (the shared `flurry`).
std::shared_ptr<Binding> load();

}  // namespace velmora::flurry_ex
