#include "config.hpp"

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/updateManager.hpp"
#include "launcher/updateFiles.hpp"

namespace velmora::config {

namespace {
struct State {
    Settings settings;
    Settings commandLine;  // empty fields give nothing
    bool loaded = false;
};
State& state() { return engine::moduleState<State>(); }

void readFile(const std::string& uri, Settings& s) {
    if (!engine::files::exists(uri)) return;  // neither file has to be there
    engine::Value v = engine::tables::readFresh(uri);
    auto take = [&](const char* key, std::string& field) {
        if (v.get(key).isString()) field = v.get(key).asString();
    };
    take("updateUrl", s.updateUrl);
    take("serverList", s.serverList);
    take("font", s.font);
    take("newsPage", s.newsPage);
}

engine::modules::Registrar reg("config", [](std::span<const engine::Value>) {
    run();
    return engine::Value();
});
engine::modules::Registrar variant("support.config", [](std::span<const engine::Value>) {
    runVariant();
    return engine::Value();
});

void configure(engine::screen::ContentMode mode, engine::screen::Size emulated) {
    engine::screen::setContentSize({960, 640}, mode);
    engine::screen::emulate(emulated);
    // Compiled-in modules need no search path; data tables read through the
    // resource filter, which puts "data://cache/" first.
    setRaiseDialog(true);
    updateFiles::setUpdateUrl(updateUrl());
    // On-demand downloads run on the shared second-stage updater from the update manager's first use.
    updateManager::setLoader(updateFiles::install);
}
}  // namespace

void load() {
    Settings s{"http://127.0.0.1:8090", "res://launcher/serverlist.json", ""};
    readFile("res://launcher/desktop.json", s);
    readFile("data://config.json", s);
    const Settings& given = state().commandLine;
    for (auto [field, value] : {std::pair{&s.updateUrl, &given.updateUrl}, std::pair{&s.serverList, &given.serverList},
                                std::pair{&s.font, &given.font}})
        if (!value->empty()) *field = *value;
    state().settings = s;
    state().loaded = true;
}

const Settings& settings() {
    if (!state().loaded) load();
    return state().settings;
}

void setCommandLine(Settings given) {
    state().commandLine = std::move(given);
    load();
}

const std::string& updateUrl() { return settings().updateUrl; }

void run() { configure(engine::screen::ContentMode::Best, {960, 640}); }

void runVariant() { configure(engine::screen::ContentMode::Fit, {800, 480}); }

}  // namespace velmora::config
