#include "scripts/main.hpp"

#include <ctime>
#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/director.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/global.hpp"
#include "scripts/loadingLogic.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/scene/scene.hpp"
#include "settings/loading.hpp"

namespace velmora::scriptsMain {

using engine::Value;

namespace {

const Mode kLoginMode{"normal", kLogin, nullptr};

// The director's own error for a module not built yet is logged, and the run stays usable.
void load(const std::string& module, engine::Values args = {}) {
    try {
        director::loadWith(Value(module), std::move(args));
    } catch (const std::exception& e) {
        engine::log::print("scripts.main: cannot load " + module + ": " + e.what());
    }
}

void offlineMatch(const engine::Agent::Ptr& owner, const Mode& mode) {
    // A fresh copy for every match; the campaign module holds it for the result screen.
    level::MatchRecord record;
    try {
        record = scene::inputOf(engine::modules::run(mode.sample));
    } catch (const std::exception& e) {
        engine::log::print(std::string("scripts.main: the sample ") + mode.sample + " is refused: " + e.what());
        return;
    }
    playAfterPreload(owner, record);
}

Value run(std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    // The app-wide hooks: timeline sounds and sprite layers, the list fly-in's cue.
    global::load();
    // The generator of what the game decides, from the clock; a match seeds its own.
    engine::Engine::get().random().setSeed(static_cast<std::uint64_t>(std::time(nullptr)));
    // The debug configuration anew; phones never start anywhere but at the login screen.
    debugcfg::resetToDefaults();
    debugcfg::DebugCfg& cfg = debugcfg::current();
    if (!engine::platform::isDesktop()) {
        cfg.mode.reset();
        cfg.debugmode.reset();
        cfg.showPlayerName.reset();
        cfg.GlobalCamera.reset();
        cfg.useLogicMap.reset();
    }
    const Mode& mode = modeFor(cfg.mode.value_or(""));
    engine::log::print("scripts.main: start mode " + cfg.mode.value_or("") + ", loading " + mode.module);
    if (!agent) return Value();
    if (mode.sample) {
        offlineMatch(agent, mode);
    } else {
        // After this module's own load, so that a module not built yet fails on its own.
        std::string module = mode.module;
        agent->timeout(0, [module] { load(module); });
    }
    return Value();
}

engine::modules::Registrar reg(kModule, run);

}  // namespace

void playAfterPreload(const engine::Agent::Ptr& owner, level::MatchRecord record) {
    auto agent = owner->newAgent();
    auto preloader = loadingLogic::Preloader::run(agent, loadingLists::loadingMatch());
    preloader->startLoad([agent, record] {
        agent->remove();
        level::setPVData(record);
        load(scene::kShortName, {scene::inputValue(record)});
    });
}

const std::vector<Mode>& modes() {
    static const std::vector<Mode> table{
        {"testArea", "check.testArea", nullptr},
        {"testFormation", "check.testFormation", nullptr},
        {"testSpecialPos", "check.testSpecialPos", nullptr},
        {"testField", "check.testField", nullptr},
        {"mainui", "ui.mainui", nullptr},
        {"offlineBattleField", "scene", "settings.offlinebattle"},
        {"offlinebattle_pvp", "scene", "settings.offlinebattle_pvp"},
        {"testui", "testui", nullptr},
    };
    return table;
}

const Mode& modeFor(const std::string& mode) {
    for (const Mode& m : modes())
        if (mode == m.mode) return m;
    return kLoginMode;
}

}  // namespace velmora::scriptsMain
