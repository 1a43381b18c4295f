/*
 * Registers the five preload lists as modules whose every run decodes a new copy. Four are handed
 * out as they stand, while the match list goes through loadingMatch, which adds the ball's sprite
 * sheet.
 */
#include "settings/loading.hpp"

#include "engine/DataTables.hpp"
#include "engine/Modules.hpp"
#include "settings/offlinebattle.hpp"

namespace velmora::loadingLists {

namespace {
constexpr double kFootballFps = 12;

engine::modules::ModuleFn afresh(const char* module) {
    return [module](std::span<const engine::Value>) { return samples::run(module); };
}
engine::modules::Registrar launcher(kLauncher, afresh(kLauncher));
engine::modules::Registrar mainList(kMain, afresh(kMain));
engine::modules::Registrar match(kMatch, [](std::span<const engine::Value>) { return loadingMatch(); });
engine::modules::Registrar common(kCommon, afresh(kCommon));
engine::modules::Registrar smaCard(kSmaCard, afresh(kSmaCard));
}  // namespace

engine::Value loadingMatch() {
    engine::Value list = samples::run(kMatch);
    // A missing or broken file still yields a list, one that holds the ball sheet alone.
    if (!list.isTable()) list = engine::Value::table();
    engine::Value sheets = list.get("actionList");
    if (!sheets.isTable()) {
        sheets = engine::Value::table();
        list.set("actionList", sheets);
    }
    engine::Value fps = engine::tables::load("settings.AI.AI_Numerica").get("footballFps");
    // The rate is looked up on each run; anything but a number there falls back to 12.
    sheets.set(kBallSheet, fps.isNumber() ? fps.asNumber() : kFootballFps);
    return list;
}

}  // namespace velmora::loadingLists
