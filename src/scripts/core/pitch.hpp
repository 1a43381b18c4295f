#pragma once
// Points and boxes of the logic pitch: 3000 x 1942 units around the centre
// spot, x along the pitch, y across it growing toward the near touchline.
// Tables are written for the side with team index 1; the side with index 2
// reads every point and box turned through the centre spot.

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
