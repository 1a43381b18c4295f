#pragma once
// The build's debug switches: which start the scripts' main module takes,
// the match length, the tutorial, the preloader and the in-match skip
// control. The desktop build ("win32") and the phones have their own
// defaults; an absent member is unset, which readers take as off.

#include <optional>
#include <string>

#include "engine/Value.hpp"

namespace velmora::debugcfg {

inline constexpr int kDefaultTotalTime = 180;

struct DebugCfg {
    std::optional<std::string> mode;  // the start choice; "normal" is the ordinary start
    std::optional<int> totalTime;     // match length in logical clock units
    std::optional<bool> showPlayerPosName;
    std::optional<bool> loading;  // the phased preloader loads its lists
    std::optional<bool> guide;    // the tutorial runs its steps
    std::optional<std::string> channel;
    std::optional<bool> lottery;
    std::optional<bool> gameskip;  // the skip control appears only later in a match
    std::optional<bool> debugRole;
    // Set by test scenes only.
    std::optional<bool> debugmode, GlobalCamera, useLogicMap, allNormalPass, showPlayerName;

    // A missing match length is the usual one.
    int matchTime() const { return totalTime.value_or(kDefaultTotalTime); }
};

// A fresh record of the defaults of the system the engine reports now.
DebugCfg defaults();
// The record as the data module "debugcfg" returns it: a new table holding
// the members that are set.
engine::Value toValue(const DebugCfg& cfg);

// The app-wide record; it starts as (and an engine reset makes it) the defaults.
DebugCfg& current();
// Puts fresh defaults in place of the app-wide record, as each match does.
void resetToDefaults();

}  // namespace velmora::debugcfg
