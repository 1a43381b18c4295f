#pragma once
// Effect timelines are data files named like modules: "settings.actions.obtain"
// is the JSON file "res://settings/actions/obtain.json". Every play takes a
// fresh copy, read from the file again, because a player may adjust its data.

#include <functional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/layoutSymbols.hpp"

namespace velmora::timelines {

// The file a timeline name stands for.
std::string uriOf(const std::string& name);
// A fresh copy of the timeline, or nil (logged) when the file is missing,
// is not JSON, or is not a table.
engine::Value load(const std::string& name);

// Plays `action` of a fresh copy of the timeline once over the nodes, on
// `agent`; at its end removes the player, then calls `done`. Returns what
// removes the player early (without `done`); empty when the timeline cannot
// be read, and then `done` is not called.
std::function<void()> playOnce(const engine::Agent::Ptr& agent, const engine::Stage::Ptr& stage,
                               const std::string& name, const std::string& action, const SymbolNodes& nodes,
                               std::function<void()> done);

// Gives the timeline player its sprites: a layer with `act` and `plist`
// loops that set of the sheet (from the animation cache at the layer's rate)
// on a child node of the layer's node. Done once at start-up.
void installSpriteMaker();

}  // namespace velmora::timelines
