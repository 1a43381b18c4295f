#pragma once
// The scripts' main module "scripts.main": what the director runs once the
// launcher has updated (and again on every restart). It sets up the
// app-wide hooks and values in their order, then loads the first full-screen
// module by the debug configuration's start mode: the login screen, or, on
// the desktop build only, a test scene, the main screen or an offline match.
// An offline match preloads the match list behind the general loading
// display on an agent of its own, hands a fresh copy of its sample record to
// the campaign module and loads the match scene with it and no match flag.

#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "scripts/logic/level.hpp"

namespace velmora::scriptsMain {

inline constexpr const char* kModule = "scripts.main";
inline constexpr const char* kLogin = "ui.launcher";

struct Mode {
    const char* mode;
    const char* module;  // what the director loads
    const char* sample;  // the sample record of an offline match, else null
};
// The start modes of the desktop build, in table order.
const std::vector<Mode>& modes();
// The first module for a start mode: its row's, else the login screen.
const Mode& modeFor(const std::string& mode);

// The match preload behind the general loading display on a child of
// `owner`, then the record to the campaign module and the match scene with
// it and no match flag.
void playAfterPreload(const engine::Agent::Ptr& owner, level::MatchRecord record);

}  // namespace velmora::scriptsMain
