#include "config.hpp"

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Font.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/updateManager.hpp"
#include "launcher/updateFiles.hpp"
#include "prelauncher/http.hpp"

namespace velmora::config {

namespace {
struct State {
    Settings settings;
    Settings commandLine;  // empty fields give nothing
    bool loaded = false;
};
State& state() { return engine::moduleState<State>(); }

// A value the client cannot use is named with what it needs, and the
// setting keeps what it had.
void refuse(const std::string& uri, const char* key, const std::string& why) {
    warning(uri + ": \"" + key + "\" " + why + "; ignored");
}

void readFile(const std::string& uri, Settings& s) {
    if (!engine::files::exists(uri)) return;  // neither file has to be there
    engine::Value v = engine::tables::readFresh(uri);
    if (v.isNil()) return;  // damaged: reported by the reader
    if (!v.isTable() || v.length() > 0)
        return refuse(uri, "(the file)",
                      std::string("needs a JSON object, not a ") + (v.isTable() ? "list" : v.typeName()));
    auto take = [&](const char* key, std::string& field, auto check) {
        engine::Value value = v.get(key);
        if (value.isNil()) return;
        if (!value.isString()) return refuse(uri, key, std::string("needs a text, not a ") + value.typeName());
        if (auto why = check(value.asString())) return refuse(uri, key, *why);
        field = value.asString();
    };
    take("updateUrl", s.updateUrl, checkUpdateUrl);
    take("serverList", s.serverList, checkServerList);
    // Empty: the system font.
    take("font", s.font, [](const std::string& file) { return file.empty() ? std::nullopt : checkFont(file); });
    take("newsPage", s.newsPage, [](const std::string&) { return std::optional<std::string>(); });
}

std::string inQuotes(const std::string& v) { return "\"" + v + "\""; }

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

std::optional<std::string> checkUpdateUrl(const std::string& v) {
    // The client adds file names to the address.
    if (!v.empty() && Http::parseUrl(v + (v.back() == '/' ? "x" : "/x"))) return std::nullopt;
    return "needs an address like http://host:port, not " + inQuotes(v);
}

std::optional<std::string> checkServerList(const std::string& v) {
    if (!v.empty() && engine::files::localPath(v)) return std::nullopt;
    return "needs a res:// or data:// path, not " + inQuotes(v);
}

std::optional<std::string> checkFont(const std::string& file) {
    const std::string needs = "needs a font the client can use: ";
    if (auto why = engine::fonts::problemWith(file)) return needs + *why;
    // The largest system font must find room for a glyph in its atlas.
    ttffont::Args sized;
    auto cell = ttffont::cellSize(*engine::fonts::loadFile(file), {20, 20});
    if (!cell || (*cell)[0] > sized.textureWidth || (*cell)[1] > sized.textureHeight)
        return needs + "the glyph box of " + file + " is too large for the text atlas";
    return std::nullopt;
}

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
