/*
 * Loads the toolkit, builds widget trees from layout documents and keeps converted documents in a
 * cache. A build makes a root widget, initialises it from a URI or a data tree, then turns it into
 * nodes, filling the symbol and selector tables on the way. Module state holds the module table,
 * which marks the toolkit as loaded, and the converted trees by URI. The build, logging and
 * conversion functions call load first, so callers need no set-up order.
 */
#include "kilnplugins/gameui/gameui.hpp"

#include <unordered_map>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Screen.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/cacheManager.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/showSymbols.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/lang_ex.hpp"

namespace velmora::gameui {

namespace {

struct State {
    // Keyed by the URI text unchanged: two spellings of one path are two entries.
    std::unordered_map<std::string, layout::TreePtr> converted;
    // The module table once the toolkit is loaded.
    engine::Value module;
};

State& state() { return engine::moduleState<State>(); }

engine::modules::Registrar reg("gameui", [](std::span<const engine::Value>) { return load(); });

// Lua-style console line: the arguments' texts, tab-separated.
void consoleLine(const engine::Values& args) {
    std::string line;
    // Arguments 1 and "a" give "1", a tab, then "a". Numbers go through numberText and the rest
    // through toString.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) line += "\t";
        line += args[i].isNumber() ? numberText(args[i]) : args[i].toString();
    }
    engine::log::print(line);
}

// The frame-sliced preloader converts layouts through the same cache.
const bool loaderInstalled = [] {
    cacheManager::setLayoutLoader([](const std::string& path) {
        // A failed conversion throws from here, so a returned table always stands for a cached
        // tree. The resource list is not passed on.
        LoadRecord r = loadCCBFile(path);
        engine::Value v = engine::Value::table();
        v.set(engine::Value("uri"), engine::Value(r.uri));
        v.set(engine::Value("isLoaded"), engine::Value(true));
        return v;
    });
    return true;
}();

std::shared_ptr<CCB> makeRoot() {
    auto root = construct<CCB>(requireClass("gameui.CCB"), "new");
    if (!root) throw std::runtime_error("gameui.CCB is not a layout widget class");
    return root;
}

// A build that failed takes down what it made, its own stage included, so
// that a bad document leaves nothing on the display.
void dropFailed(CCB& root) {
    root.remove();
    // Moves the stage out first, so the root no longer holds it when it is removed.
    if (auto stage = std::move(root.stage)) stage->remove();
}

Built finish(const std::shared_ptr<CCB>& root, const Father& father, const engine::Agent::Ptr& agent, Symbols& symbols,
             Selectors* selectors) {
    // The caller's table is filled in place when given, otherwise a local one; either way Built
    // gets its own copy, so the local may go out of scope.
    Selectors local;
    Selectors& sel = selectors ? *selectors : local;
    root->toNode(sel, agent);
    // Only a father given as a widget is handed the root to hold; with a record or no father,
    // Built carries the reference back.
    if (father.widget) father.widget->holdLayout(root);
    return Built{root, symbols, sel};
}

}  // namespace

engine::Value load() {
    auto& s = state();
    // The module table doubles as the loaded flag. It is set before the globals, so later calls
    // return here and leave globals that were replaced since then as they are.
    if (!s.module.isNil()) return s.module;
    s.module = engine::Value::table();
    auto& g = globals();
    auto size = engine::screen::contentSize();
    g.cWidth = size.width;
    g.cHeight = size.height;
    g._GAME_UI_VER = GAME_UI_VER;
    g._GAME_UI_SHOW_SYMBOLS = true;
    g.gameuiLog = consoleLine;
    g.gameuiLogTable = [](const engine::Value& t) { printTable(t); };
    return s.module;
}

void log(const engine::Values& args) {
    // Loading first installs the default function; the test below covers a global that was emptied
    // afterwards, when the message is dropped.
    load();
    if (globals().gameuiLog) globals().gameuiLog(args);
}

void logTable(const engine::Value& table) {
    load();
    if (globals().gameuiLogTable) globals().gameuiLogTable(table);
}

Built newCCB(const engine::Agent::Ptr& agent, const Father& father, const std::string& uri, Symbols* symbols,
             Selectors* selectors) {
    load();
    Symbols local;
    Symbols& syms = symbols ? *symbols : local;
    auto root = makeRoot();
    // Covers finish as well, so a failure while nodes are made also takes the root down before the
    // exception goes on to the caller.
    try {
        root->initWithUri(father, uri, syms, {});
        return finish(root, father, agent, syms, selectors);
    } catch (...) {
        dropFailed(*root);
        throw;
    }
}

Built newCCBWithData(const engine::Agent::Ptr& agent, const Father& father, const layout::Tree& data, Symbols* symbols,
                     Selectors* selectors, const BuildOptions& options) {
    load();
    // Tested before makeRoot, so a call without a father throws with no widget constructed.
    if (!father) throw std::runtime_error("newCCBWithData needs a father widget or record");
    Symbols local;
    Symbols& syms = symbols ? *symbols : local;
    auto root = makeRoot();
    root->initCCB(father, data.root, syms, options, &data);
    return finish(root, father, agent, syms, selectors);
}

std::array<double, 2> getImageSize(const std::string& uri) {
    auto s = engine::textures::imageSize(uri);  // the header is enough: no decoding
    return {double(s.width), double(s.height)};
}

std::array<double, 2> getAniSize(const std::string& uri, const std::string& action, double fps, int flag) {
    auto ani = Animation::newWithPlist(engine::Value(uri), engine::Value(fps), flag);
    return ani->getSize(action);
}

void addListeners(const Selectors& selectors, const std::map<std::string, std::function<void()>>& listeners) {
    // Driven by the listeners, so a name with no selector is skipped silently.
    for (const auto& [name, fn] : listeners) {
        auto it = selectors.find(name);
        if (it != selectors.end()) it->second.add(fn);
    }
}

void addDefaultListener(const Selectors& selectors) {
    // The name is copied into the listener, which may fire after the map is gone.
    for (const auto& [name, sel] : selectors) sel.add([n = name] { engine::log::print(n + "has dispatched"); });
}

LoadRecord loadCCBFile(const std::string& uri, layout::ResList* resList) {
    load();
    LoadRecord record{uri, {}};
    // Conversion comes before the cache is touched: if it throws, an earlier entry for this URI
    // stays and the caller's resList is unchanged.
    auto tree = std::make_shared<const layout::Tree>(ccb_converter::convertCCBToKilnUI(uri, {}, &record.resList));
    // Replacing an entry drops just the cache's reference; a tree handed out earlier lives on with
    // its holders.
    state().converted[uri] = tree;
    if (resList) layout::append(*resList, record.resList);
    return record;
}

layout::TreePtr loadFromCache(const std::string& uri) {
    auto it = state().converted.find(uri);
    if (it != state().converted.end()) return it->second;
    loadCCBFile(uri);
    // The entry was just stored under this same text, so the lookup finds it. On a failed
    // conversion the exception leaves before this line, and no empty entry is created.
    return state().converted[uri];
}

}  // namespace velmora::gameui
