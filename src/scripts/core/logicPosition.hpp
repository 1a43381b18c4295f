#pragma once
// The perspective projection from the logic pitch to the match's screen
// coordinates, as seen from above the near touchline.

#include <optional>

#include "scripts/core/pitch.hpp"

namespace velmora::match::logicPosition {

// The screen point of the logic point (x, y); a height is not projected (the
// ball draws it as an offset). Without y the point lies on screen y 0. With
// the match's useLogicMap switch the logic point comes back unchanged.
Point parseXYZ(double x, std::optional<double> y, bool useLogicMap = false);

}  // namespace velmora::match::logicPosition
