#pragma once
// Design-size fitting: layouts are designed at 960 × 640; members whose names
// carry an anchor code (LT, MT, RT, LM, MM, RM, LB, MB, RB) follow that edge
// or centre line of the real content area, and shrink when the content area
// is smaller than the design size. The screen sizes are read once, on first
// use, as the layouts of one run all fit the same screen.

#include <optional>

#include "engine/Node.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/layoutSymbols.hpp"

namespace velmora::bestfit {

inline constexpr double kDesignWidth = 960;
inline constexpr double kDesignHeight = 640;

// Moves every symbol's node by the offsets of the codes in its name (each code
// it contains, added up) and, with a fitting scale, sets its scale to it.
// Symbols without a code, and symbols whose node is gone, are left alone.
void bestFit(const SymbolNodes& symbols);

// min(cw / 960, ch / 640) when the content area is smaller than the design
// size in either direction; none otherwise.
std::optional<double> fittingScale();

// The design area within the view as (x, y, width, height), when the view is
// larger than it; none otherwise.
std::optional<engine::screen::Rect> cutRect();
// Clips `root`'s subtree to the design area (nothing when cutRect() is none).
void createCut(const engine::Node::Ptr& root);

}  // namespace velmora::bestfit
