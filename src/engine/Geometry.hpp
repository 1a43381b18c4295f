#pragma once
// Small value types of 2D drawing: points, rectangles, colours and the affine
// transform that the scene graph and the canvas compose.

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    double x = 0, y = 0;
};

// Axis-aligned rectangle by its edges; empty when right <= left or bottom <= top.
struct Rect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    Rect intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        if (r.empty()) r = Rect{r.left, r.top, r.left, r.top};
        return r;
    }
    bool operator==(const Rect&) const = default;
};

// Components are factors, not bytes: above 1 brightens (brightness), alpha in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ o: o applies first.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        double det = a * d - b * c;
        if (std::abs(det) < 1e-300) return Affine{0, 0, 0, 0, 0, 0};  // a zero scale collapses every point
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Radians; clockwise on screen because y grows downward.
    static Affine rotation(double r) {
        double cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

}  // namespace engine
