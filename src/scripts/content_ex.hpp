#pragma once
// The content-size adapter "content_ex", which nothing loads: the boot
// module's content size and the toolkit's fitting do this work now. Its one
// mode, "fitHeight", keeps the logical height, widens the pixel size to the
// view's shape, gives every 2D stage made afterwards a camera centred on the
// logical width and clamped sampling, and writes the four size globals. An
// engine reset undoes all of it.

#include <string>

#include "engine/Node.hpp"
#include "engine/Screen.hpp"

namespace velmora::content_ex {

inline constexpr const char* kFitHeight = "fitHeight";
inline constexpr double kMapExtraX = 13, kMapExtraY = 110;

// Raises "not this mode:" and the name for any mode but "fitHeight".
void setContentMode(const std::string& mode, double width, double height);
// Scales the node by pixel ÷ logical size plus (sx, sy), or plus (13, 110) in
// mode "map"; prints sx and sy first.
void fitScale(const engine::Node::Ptr& node, const std::string& mode, double sx = 0, double sy = 0);
// Moves the node from logical to pixel placement about the centre.
void fitPosition(const engine::Node::Ptr& node);

engine::screen::Size getLogicSize();
engine::screen::Size getRealSize();
engine::screen::Size getViewSize();

}  // namespace velmora::content_ex
