#include "settings/offlinebattle.hpp"

#include "engine/DataTables.hpp"
#include "engine/Json.hpp"
#include "engine/Modules.hpp"

namespace velmora::samples {

// The table is decoded once; each run gets a copy made afresh from it.
engine::Value run(std::string_view module) {
    engine::Value table = engine::tables::load(module);
    if (table.isNil()) return {};
    return engine::json::parse(engine::json::stringify(table));
}

namespace {
engine::modules::ModuleFn afresh(const char* module) {
    return [module](std::span<const engine::Value>) { return run(module); };
}
engine::modules::Registrar offline("settings.offlinebattle", afresh("settings.offlinebattle"));
engine::modules::Registrar offlinePvp("settings.offlinebattle_pvp", afresh("settings.offlinebattle_pvp"));
engine::modules::Registrar mails("settings.mailData", afresh("settings.mailData"));
}  // namespace

}  // namespace velmora::samples
