#pragma once
// Effect timelines are data files named like modules: "settings.actions.obtain"
// is the JSON file "res://settings/actions/obtain.json". Every play takes a
// fresh copy, read from the file again, because a player may adjust its data.

#include <string>

#include "engine/Value.hpp"

namespace velmora::timelines {

// The file a timeline name stands for.
std::string uriOf(const std::string& name);
// A fresh copy of the timeline, or nil (logged) when the file is missing,
// is not JSON, or is not a table.
engine::Value load(const std::string& name);

}  // namespace velmora::timelines
