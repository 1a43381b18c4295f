#pragma once
// Package states kept in "data://packageUpdateRecord.dat": 0 not complete,
// 1 update started, 2 complete. No module of the client uses it yet.

#include <string>

#include "engine/Value.hpp"

namespace velmora::packageManager {

void setPkgComplete(const std::string& key);
void setPkgStartUpdate(const std::string& key);
void setPkgUncomplete(const std::string& key);
// 0 for a key it does not hold.
int getPkgStatus(const std::string& key);
// The whole map of key to state.
engine::Value getPkgCompleteList();

}  // namespace velmora::packageManager
