/*
 * Forwards its calls to the modules that own the data and keeps one thing of its own, the count of
 * main module loads.
 */
#include "launcher/sessionLinks.hpp"

#include "deviceId.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/director.hpp"
#include "options.hpp"

namespace velmora::sessionLinks {

namespace {
struct State {
    int mainLoads = 0;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

engine::Value options() { return velmora::options::option(); }

// Writes the same record that options() hands out, so change that one first and then save.
void saveOptions() { velmora::options::save(); }

void writeDeviceId(const std::string& id) { deviceId::saveDeviceID(id); }

std::optional<std::string> readDeviceId() { return deviceId::getDeviceID(); }

engine::Agent::Ptr currentModuleAgent() {
    auto agent = director::currentRuntimeAgent();
    return agent ? agent : engine::Engine::get().root();  // before the first module
}

void loadMainModule() {
    // Counted before the check, so an attempt that finds no scripts.main counts too.
    ++state().mainLoads;
    if (!engine::modules::has("scripts.main")) {
        engine::log::print("Cannot load scripts.main: no such module");
        return;
    }
    director::load("scripts.main");
}

int mainModuleLoads() { return state().mainLoads; }

}  // namespace velmora::sessionLinks
