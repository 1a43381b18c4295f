#pragma once
// Points and boxes of the logic pitch: 3000 x 1942 units around the centre
// spot, x along the pitch, y across it growing toward the near touchline.
// Tables are written for the side with team index 1; the side with index 2
// reads every point and box turned through the centre spot.

#include <algorithm>
#include <optional>
#include <utility>

namespace velmora::match {

inline constexpr double kHalfLength = 1500;
inline constexpr double kHalfWidth = 971;

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// (x, y) for team index 1, (-x, -y) for team index 2.
inline Point mirrored(Point p, int teamIndex) { return teamIndex == 2 ? Point{-p.x, -p.y} : p; }

// A box by its edges, top being the smaller y.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;

    // Footballers' zones count their edges as inside...
    bool holds(double x, double y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    // ...the ball's pitch and goal boxes do not.
    bool holdsStrictly(double x, double y) const { return left < x && x < right && top < y && y < bottom; }
    // Whether the segment from a to b passes through the inside (edges
    // excluded), and then the share of the way from a to b at which it is
    // last inside (1 when b itself is); a segment of no length is its point.
    std::optional<double> crossedStrictly(Point a, Point b) const {
        if (holdsStrictly(b.x, b.y)) return 1.0;
        double lo = 0, hi = 1;
        // The open stretch of the way along one axis, narrowing [lo, hi].
        auto slab = [&lo, &hi](double from, double d, double low, double high) {
            if (d == 0) return low < from && from < high;
            double t0 = (low - from) / d, t1 = (high - from) / d;
            if (t1 < t0) std::swap(t0, t1);
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
            return true;
        };
        if (!slab(a.x, b.x - a.x, left, right) || !slab(a.y, b.y - a.y, top, bottom) || !(lo < hi)) return {};
        return hi;
    }
    Box turned() const { return Box{-right, -bottom, -left, -top}; }
    Box forTeam(int teamIndex) const { return teamIndex == 2 ? turned() : *this; }
};

// A zone as the zone table stores it: an anchor fraction on each axis, the
// anchor point and the size.
struct Zone {
    double ax = 0, ay = 0, x = 0, y = 0, w = 0, h = 0;
    Box box() const {
        double l = x - w * ax, t = y - h * ay;
        return Box{l, t, l + w, t + h};
    }
};

}  // namespace velmora::match
