#pragma once
// App-wide values that the client's modules share, set at start-up. Each is
// a typed field, so a misspelt name does not compile.

#include <string>

namespace velmora {

struct Globals {
    // The operating-system name the build reports; "win32" is the desktop
    // build (the Linux desktop program counts as it), anything else a phone.
    std::string os = "win32";
    // Set by a cancelled update stage: no more updating or on-demand
    // downloads for the rest of the run.
    bool NO_UPDATE = false;
    // Starts music and sound switched off (a developer switch).
    bool _MUTE = false;
};

// The one instance; a reset of the engine gives fresh defaults.
Globals& globals();

// Whether this is the desktop build ("win32").
inline bool isDesktopBuild() { return globals().os == "win32"; }

}  // namespace velmora
