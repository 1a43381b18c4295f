#pragma once
// Every sprite-sheet animation the screens share, built once and handed to
// every later caller, kept for the whole run (an engine reset empties it).

#include <string>

#include "kilnplugins/animation.hpp"

namespace velmora::aniCacher {

// The animation of the sheet at `uri` played at `fps`, kept under
// uri + "_" + fps. The grouping flag is not part of the key: the first
// request for a uri and rate decides it for every later one. A sheet that
// cannot be read throws the loader's error and nothing is kept.
Animation::Ptr getAni(const std::string& uri, int fps = 24, int flag = 1);
// The sheet's grouped animation with the eight-way direction table of its
// "down", "leftdown", "left", "leftup" and "up" sets (the right-hand ones
// mirrored), kept under the uri alone.
Animation::Ptr getAniWithDirection(const std::string& uri, int fps = 24);
void clear();

}  // namespace velmora::aniCacher
