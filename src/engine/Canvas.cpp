/*
 * Turns lines, rectangles, circles and triangles into screen-space vertices and hands them to the
 * backend. Each primitive takes its points through the current matrix, multiplies the canvas
 * colour by the node's, fills the shared scratch_ buffer and passes it to emit with a copy of
 * state_. Because scratch_ is cleared and refilled for each primitive, one must be emitted before
 * the next begins. Outlines are chains of drawLine calls, so they keep its fixed width and follow
 * any override of it.
 */
#include "engine/Canvas.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
struct NamedFactor {
    std::string_view name;
    std::uint32_t value;
};
constexpr std::array<NamedFactor, 11> kFactors{{
    {"GL_ZERO", 0},
    {"GL_ONE", 1},
    {"GL_SRC_COLOR", 0x0300},
    {"GL_ONE_MINUS_SRC_COLOR", 0x0301},
    {"GL_SRC_ALPHA", 0x0302},
    {"GL_ONE_MINUS_SRC_ALPHA", 0x0303},
    {"GL_DST_ALPHA", 0x0304},
    {"GL_ONE_MINUS_DST_ALPHA", 0x0305},
    {"GL_DST_COLOR", 0x0306},
    {"GL_ONE_MINUS_DST_COLOR", 0x0307},
    {"GL_SRC_ALPHA_SATURATE", 0x0308},
}};
}  // namespace

// GL_ZERO is a valid factor with the number 0, so test the optional itself and not the number in
// it.
std::optional<std::uint32_t> blendFactor(std::string_view glName) {
    for (const auto& f : kFactors)
        if (f.name == glName) return f.value;
    return std::nullopt;
}

bool isBlendFactor(std::uint32_t value) {
    for (const auto& f : kFactors)
        if (f.value == value) return true;
    return false;
}

// An unbalanced restore keeps the current state rather than failing the frame.
void Canvas::restore() {
    if (matrices_.empty()) return;
    matrix_ = matrices_.back();
    matrices_.pop_back();
}

// Colours have a stack of their own: save and restore leave the colour as it is, and this leaves
// the matrix.
void Canvas::restoreColor() {
    if (colors_.empty()) return;
    color_ = colors_.back();
    colors_.pop_back();
}

// Expects p already in screen pixels; applying the matrix is the caller's part.
Vertex Canvas::vertex(Vec2 p, float u, float v) const {
    Color c = nodeColor_ * color_;
    return Vertex{float(p.x), float(p.y), u, v, c.r, c.g, c.b, c.a};
}

void Canvas::plainQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, std::vector<Vertex>& out) const {
    // Two triangles share the diagonal from a to c, so the corners must come in order around the
    // edge.
    for (Vec2 p : {a, b, c, a, c, d}) out.push_back(vertex(p, 0, 0));
}

void Canvas::emit(const DrawState& s, const std::vector<Vertex>& v) {
    if (backend_ && !v.empty()) backend_->draw(s, v.data(), v.size());
}

void Canvas::drawLine(double x1, double y1, double x2, double y2) {
    // One screen pixel wide, whatever the scale.
    Vec2 a = matrix_.apply({x1, y1}), b = matrix_.apply({x2, y2});
    // The length is measured after the transform, so a line that the matrix shrinks to a point is
    // dropped before the division below.
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len < 1e-9) return;
    // Half a pixel to each side, at right angles to the line. From (0, 0) to (10, 0) on screen, nx
    // is 0 and ny is 0.5, so the quad spans y from -0.5 to 0.5.
    double nx = -dy / len * 0.5, ny = dx / len * 0.5;
    scratch_.clear();
    plainQuad({a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}, scratch_);
    DrawState s = state_;
    // Only the copy loses its texture; blend, scissor, sampler and grey still apply, and state_
    // stays as the scene graph set it.
    s.texture = nullptr;
    emit(s, scratch_);
}

void Canvas::fillRect(double l, double t, double r, double b) {
    scratch_.clear();
    // All four corners are transformed, not just two, so a rotated rectangle keeps its shape.
    plainQuad(matrix_.apply({l, t}), matrix_.apply({r, t}), matrix_.apply({r, b}), matrix_.apply({l, b}), scratch_);
    DrawState s = state_;
    s.texture = nullptr;
    emit(s, scratch_);
}

void Canvas::drawRect(double l, double t, double r, double b) {
    drawLine(l, t, r, t);
    drawLine(r, t, r, b);
    drawLine(r, b, l, b);
    drawLine(l, b, l, t);
}

void Canvas::fillCircle(double cx, double cy, double radius, int segments) {
    // Three is the fewest that encloses an area, and it also keeps zero out of the division in
    // rim.
    if (segments < 3) segments = 3;
    scratch_.clear();
    Vec2 centre = matrix_.apply({cx, cy});
    auto rim = [&](int i) {
        double a = 2 * std::numbers::pi * i / segments;
        // The rim point is found in local coordinates and then transformed, so uneven scaling
        // gives an ellipse.
        return matrix_.apply({cx + std::cos(a) * radius, cy + std::sin(a) * radius});
    };
    for (int i = 0; i < segments; ++i)
        for (Vec2 p : {centre, rim(i), rim(i + 1)}) scratch_.push_back(vertex(p, 0, 0));
    DrawState s = state_;
    s.texture = nullptr;
    emit(s, scratch_);
}

void Canvas::drawCircle(double cx, double cy, double radius, int segments) {
    if (segments < 3) segments = 3;
    for (int i = 0; i < segments; ++i) {
        double a0 = 2 * std::numbers::pi * i / segments, a1 = 2 * std::numbers::pi * (i + 1) / segments;
        drawLine(cx + std::cos(a0) * radius, cy + std::sin(a0) * radius, cx + std::cos(a1) * radius,
                 cy + std::sin(a1) * radius);
    }
}

void Canvas::drawTriangles(const Texture::Ptr& texture, const std::vector<TexVertex>& vertices) {
    // An empty texture is turned away here because its size divides the coordinates below.
    if (!texture || !texture->ready() || texture->width() == 0 || texture->height() == 0) return;
    double iw = 1.0 / texture->width(), ih = 1.0 / texture->height();
    scratch_.clear();
    // A trailing incomplete triangle is dropped: 8 vertices give 6.
    std::size_t n = vertices.size() - vertices.size() % 3;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& tv = vertices[i];
        // Texture pixels become fractions of the texture: u = 32 in a texture 64 wide gives 0.5.
        scratch_.push_back(vertex(matrix_.apply({tv.x, tv.y}), float(tv.u * iw), float(tv.v * ih)));
    }
    DrawState s = state_;
    s.texture = texture.get();
    emit(s, scratch_);
}

void Canvas::fillTriangles(const std::vector<ColourVertex>& vertices) {
    scratch_.clear();
    Color base = nodeColor_ * color_;
    std::size_t n = vertices.size() - vertices.size() % 3;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& cv = vertices[i];
        Vec2 p = matrix_.apply({cv.x, cv.y});
        Color c = base * cv.colour;
        scratch_.push_back(Vertex{float(p.x), float(p.y), 0, 0, c.r, c.g, c.b, c.a});
    }
    DrawState s = state_;
    s.texture = nullptr;
    emit(s, scratch_);
}

void Canvas::flush() {
    if (backend_) backend_->flush();
}

}  // namespace engine
