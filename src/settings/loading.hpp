#pragma once
// The preload lists, data modules "settings.loading.<name>" that give a
// fresh copy on every run: loadingLauncher, loadingMain, loadingMatch (its
// ball sheet at the AI constants' footballFps, 12 when absent),
// loadingCommon and loadingSmaCard. A record holds resource lists by kind:
// `reslist` (images and sounds), `ccbList` (layouts), `actionList` (sprite
// sheets by frame rate), `actionList2` (sprite sheets of still frames) and
// `scripts` (read by nothing).

#include "engine/Value.hpp"

namespace velmora::loadingLists {

inline constexpr const char* kLauncher = "settings.loading.loadingLauncher";
inline constexpr const char* kMain = "settings.loading.loadingMain";
inline constexpr const char* kMatch = "settings.loading.loadingMatch";
inline constexpr const char* kCommon = "settings.loading.loadingCommon";
inline constexpr const char* kSmaCard = "settings.loading.loadingSmaCard";
inline constexpr const char* kBallSheet = "res://res/ball/battle_football.plist";

// A fresh copy of the match list.
engine::Value loadingMatch();

}  // namespace velmora::loadingLists
