#include "settings/offlinebattle.hpp"

#include "engine/DataTables.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/ResourcePath.hpp"

namespace velmora::samples {

engine::Value run(std::string_view module) {
    std::string uri = engine::tables::uriOf(module);
    auto text = engine::files::read(engine::resolveResourcePath(uri));
    if (!text) {
        engine::log::print("Cannot open uri " + uri);
        return {};
    }
    try {
        return engine::json::parse(*text);
    } catch (const engine::json::Error& e) {
        engine::log::print(uri + " is damaged: " + e.what());
        return {};
    }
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
