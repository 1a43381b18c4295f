/*
 * Builds the record of debug switches for the system the engine reports, turns it into a table for
 * the registered data module, and keeps one changeable app-wide copy in the engine's module state.
 * The module's table is made from defaults() and not from current(), so changes to the app-wide
 * record do not show in it.
 */
#include "scripts/debugcfg.hpp"

#include "desktopRun.hpp"
#include "engine/Engine.hpp"
#include "engine/Modules.hpp"
#include "engine/Platform.hpp"

namespace velmora::debugcfg {

namespace {

struct State {
    std::optional<DebugCfg> current;  // made on first use, so it follows an emulated system
};
State& state() { return engine::moduleState<State>(); }

engine::modules::Registrar reg("debugcfg", [](std::span<const engine::Value>) { return toValue(defaults()); });

template <class T>
void put(engine::Value& t, const char* key, const std::optional<T>& v) {
    // An unset member leaves no key in the table, which keeps it distinct from a stored false.
    if (v) t.set(key, engine::Value(*v));
}

}  // namespace

DebugCfg defaults() {
    DebugCfg c;
    c.mode = "normal";
    c.totalTime = kDefaultTotalTime;
    c.guide = true;
    c.channel = "pre";
    c.lottery = true;
    if (engine::platform::isDesktop()) {
        // The command line's start mode is part of the desktop defaults, so every fresh copy keeps it.
        if (const auto& mode = desktopRun::settings().mode) c.mode = *mode;
        c.showPlayerPosName = false;
        c.gameskip = false;
        c.debugRole = true;
    } else {
        c.loading = true;
        c.gameskip = true;
    }
    return c;
}

engine::Value toValue(const DebugCfg& c) {
    auto t = engine::Value::table();
    put(t, "mode", c.mode);
    put(t, "totalTime", c.totalTime);
    put(t, "showPlayerPosName", c.showPlayerPosName);
    put(t, "loading", c.loading);
    put(t, "guide", c.guide);
    put(t, "channel", c.channel);
    put(t, "lottery", c.lottery);
    put(t, "gameskip", c.gameskip);
    put(t, "debugRole", c.debugRole);
    put(t, "debugmode", c.debugmode);
    put(t, "GlobalCamera", c.GlobalCamera);
    put(t, "useLogicMap", c.useLogicMap);
    put(t, "allNormalPass", c.allNormalPass);
    put(t, "showPlayerName", c.showPlayerName);
    return t;
}

DebugCfg& current() {
    auto& s = state().current;
    if (!s) s = defaults();
    return *s;
}

// When a record exists this assigns into it, so a reference taken earlier from current() then
// reads the new defaults.
void resetToDefaults() { state().current = defaults(); }

}  // namespace velmora::debugcfg
