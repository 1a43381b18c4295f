#include "launcher/sessionLinks.hpp"

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"

namespace velmora::sessionLinks {

namespace {
struct State {
    engine::Value options = engine::Value::table();
    int mainLoads = 0;
};
State& state() {
    static State s;
    static bool once = [] {
        engine::registerReset([] { state() = State{}; });
        return true;
    }();
    (void)once;
    return s;
}
constexpr const char* kDeviceIdFile = "data://deviceid.dat";
}  // namespace

engine::Value options() { return state().options; }

void saveOptions() {
    // The options module writes the record to its file; until it is here the
    // record lives for the run only.
}

void writeDeviceId(const std::string& id) { engine::files::write(kDeviceIdFile, id); }

std::optional<std::string> readDeviceId() {
    auto text = engine::files::read(kDeviceIdFile);
    if (!text) return std::nullopt;
    return text->substr(0, text->find('\n'));
}

engine::Agent::Ptr currentModuleAgent() { return engine::Engine::get().root(); }

void loadMainModule() {
    ++state().mainLoads;
    engine::log::print("load scripts.main");
    if (engine::modules::has("scripts.main")) engine::modules::run("scripts.main");
}

int mainModuleLoads() { return state().mainLoads; }

}  // namespace velmora::sessionLinks
