#pragma once
// 2D vector helpers for the match simulation and the mini-games.

#include <cmath>
#include <utility>

namespace velmora::geomatry2d {

inline double magnitude2(double x, double y) { return x * x + y * y; }
inline double magnitude(double x, double y) { return std::sqrt(magnitude2(x, y)); }
inline double distance2(double x1, double y1, double x2, double y2) { return magnitude2(x2 - x1, y2 - y1); }
inline double distance(double x1, double y1, double x2, double y2) { return std::sqrt(distance2(x1, y1, x2, y2)); }
// The zero vector gives (0, 0) rather than dividing by its zero length.
inline std::pair<double, double> normalize(double x, double y) {
    double len = magnitude(x, y);
    if (len == 0) return {0, 0};
    return {x / len, y / len};
}

}  // namespace velmora::geomatry2d
