#pragma once
// The toolkit's entry module: layout documents converted once per URI and
// held for the life of the app, with the resources they name.

#include <array>
#include <map>
#include <string>

#include "kilnplugins/gameui/CCB.hpp"
#include "kilnplugins/gameui/layoutData.hpp"

namespace velmora::gameui {

// Loads the toolkit (also the module "gameui"). The first load sets the
// toolkit globals: cWidth and cHeight from the content size at that moment,
// _GAME_UI_VER, _GAME_UI_SHOW_SYMBOLS on, gameuiLog and gameuiLogTable. A
// later load returns the same module table and changes none of them. The
// entry operations load the toolkit themselves.
engine::Value load();
// The widgets' logging: through the gameuiLog and gameuiLogTable globals.
void log(const engine::Values& args);
void logTable(const engine::Value& table);

struct LoadRecord {
    std::string uri;
    layout::ResList resList;
    bool isLoaded() const { return true; }
};

// Converts the document (no preferred resolution) and caches the tree under
// the URI text as given, replacing an earlier entry. resList, when given, is
// filled too. A failed conversion caches nothing and throws.
LoadRecord loadCCBFile(const std::string& uri, layout::ResList* resList = nullptr);
// The cached tree, converted first on a miss.
layout::TreePtr loadFromCache(const std::string& uri);

// What a build gives: the root and the tables it filled.
struct Built {
    std::shared_ptr<CCB> root;
    Symbols symbols;
    Selectors selectors;
};

// Builds the document under a father widget, a father record, or (none) a
// new stage; symbols and selectors, when given, are filled too.
Built newCCB(const engine::Agent::Ptr& agent, const Father& father, const std::string& uri, Symbols* symbols = nullptr,
             Selectors* selectors = nullptr);
// The same from a data tree the caller holds; it needs a father.
Built newCCBWithData(const engine::Agent::Ptr& agent, const Father& father, const layout::Tree& data,
                     Symbols* symbols = nullptr, Selectors* selectors = nullptr, const BuildOptions& options = {});

// The size of an image, loaded at once (0 × 0 when it cannot be read).
std::array<double, 2> getImageSize(const std::string& uri);
// The size of the frame `action` of a sprite sheet.
std::array<double, 2> getAniSize(const std::string& uri, const std::string& action, double fps = 0, int flag = 0);

// Attaches each listener to the selector of its name; others are left alone.
void addListeners(const Selectors& selectors, const std::map<std::string, std::function<void()>>& listeners);
// Every selector prints its name followed by "has dispatched" when it fires.
void addDefaultListener(const Selectors& selectors);

}  // namespace velmora::gameui
