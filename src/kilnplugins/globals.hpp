#pragma once
// App-wide values that the client's modules share, set at start-up. Each is
// a typed field, so a misspelt name does not compile.

#include <string>
#include "engine/Platform.hpp"

namespace velmora {

struct Globals {
    // Set by a cancelled update stage: no more updating or on-demand
    // downloads for the rest of the run.
    bool NO_UPDATE = false;
    // Starts music and sound switched off (a developer switch).
    bool _MUTE = false;
    // The content width and height after the boot module's normalisation.
    double cw = 960, ch = 640;
};

// The one instance; a reset of the engine gives fresh defaults.
Globals& globals();

// Whether this is the desktop build ("win32").
// The desktop build ("win32"; the Linux desktop program counts as it).
inline bool isDesktopBuild() { return engine::platform::isDesktop(); }

}  // namespace velmora
