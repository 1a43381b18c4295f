#include "scripts/core/logicPosition.hpp"

namespace velmora::match::logicPosition {

namespace {
constexpr double kNearLineScreenY = 493;
constexpr double kDepth = 1942;  // from the near touchline to the far one
}  // namespace

Point parseXYZ(double x, std::optional<double> y, bool useLogicMap) {
    if (useLogicMap) return Point{x, y.value_or(0)};
    double sy = 0;
    if (y) {
        // Equal logic distances shrink on screen the farther they are.
        double d = kHalfWidth - *y;
        sy = kNearLineScreenY - 0.38 * 2 * kDepth * d / (kDepth + d);
    }
    double k = 0.51 + 0.49 * (sy + 248) / 741;
    return Point{x * k, sy};
}

}  // namespace velmora::match::logicPosition
