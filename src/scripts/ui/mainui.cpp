#include "scripts/ui/mainui.hpp"

#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::mainui {

namespace {
engine::modules::Registrar reg(kModule, [](std::span<const engine::Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "ui.mainui needs its agent");
    run(agent, args.size() > 1 ? args[1] : engine::Value());
    return engine::Value();
});
}  // namespace

void load(std::function<void(const engine::Agent::Ptr&)> then) {
    if (!then) return void(director::load(engine::Value(kModule)));
    director::load(engine::Value(kModule), engine::Value::function([then](std::span<const engine::Value> args) {
                       then(args.empty() ? nullptr : args[0].as<engine::Agent>());
                       return engine::Value();
                   }));
}

void run(const engine::Agent::Ptr& agent, const engine::Value& callback) {
    display_ex::addStage(display_ex::newStage2D());
    engine::log::print("ui.mainui: the main screen is up");
    if (callback.isFunction()) callback.call({engine::Value(agent)});
}

}  // namespace velmora::mainui
