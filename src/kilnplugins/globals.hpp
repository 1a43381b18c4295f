#pragma once
// App-wide values that the client's modules share, set at start-up. Each is
// a typed field, so a misspelt name does not compile.

#include <functional>
#include <string>

#include "engine/Platform.hpp"
#include "engine/Value.hpp"

namespace velmora {

struct Globals {
    // Set by a cancelled update stage: no more updating or on-demand
    // downloads for the rest of the run.
    bool NO_UPDATE = false;
    // Starts music and sound switched off (a developer switch).
    bool _MUTE = false;
    // The content width and height after the boot module's normalisation.
    double cw = 960, ch = 640;
    // The content adapter's ("fitHeight"): the logical size and the pixel size,
    // the pixel width moved two thirds of the way towards the logical width.
    // Zero until a mode is set.
    double Width = 0, Height = 0, pixelWidth = 0, pixelHeight = 0;

    // The UI toolkit's own, set when it is first loaded (gameui::load).
    double cWidth = 0, cHeight = 0;      // the content size at that moment; layouts' "auto" sizes
    int _GAME_UI_VER = 0;                // the toolkit's version
    bool _GAME_UI_SHOW_SYMBOLS = false;  // whether showSymbols prints
    // The toolkit's console print (arguments tab-separated) and table printer;
    // a developer may replace either to silence or redirect the widgets' logging.
    std::function<void(const engine::Values&)> gameuiLog;
    std::function<void(const engine::Value&)> gameuiLogTable;
    // Where the older entry module's layout data lists find their resources; empty when unset.
    std::string BASE_DATA_UI_URI;
};

// The one instance; a reset of the engine gives fresh defaults.
Globals& globals();

// Whether this is the desktop build ("win32").
// The desktop build ("win32"; the Linux desktop program counts as it).
inline bool isDesktopBuild() { return engine::platform::isDesktop(); }

}  // namespace velmora
