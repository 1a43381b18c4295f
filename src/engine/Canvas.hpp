#pragma once
// The immediate drawing interface that presentations draw with, in their
// node's local coordinates, and the backend interface it feeds. The canvas
// turns every primitive into screen-space triangles; the backend batches
// consecutive triangles that share a draw state.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Image.hpp"
#include "engine/Texture.hpp"

namespace engine {

class Display;

enum class Sampler { Wrap, Clamp };

// OpenGL blend factors by their numbers.
struct BlendMode {
    std::uint32_t src = 0x0302;  // GL_SRC_ALPHA
    std::uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendMode&) const = default;
};
// "GL_ONE", "GL_SRC_ALPHA", ... to their numbers; none for another name.
std::optional<std::uint32_t> blendFactor(std::string_view glName);
bool isBlendFactor(std::uint32_t value);

struct DrawState {
    Texture* texture = nullptr;  // none: plain colour
    BlendMode blend;
    std::optional<Rect> scissor;  // screen pixels
    Sampler sampler = Sampler::Wrap;
    bool grey = false;
    bool operator==(const DrawState&) const = default;
};

struct Vertex {
    float x, y;        // screen pixels
    float u, v;        // 0..1 (may leave the range: the sampler decides)
    float r, g, b, a;  // may exceed 1: brightness
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;  // "GL", "software", ...
    virtual void beginFrame(int width, int height, Color clear) = 0;
    // Triangles, three vertices each.
    virtual void draw(const DrawState& state, const Vertex* v, std::size_t count) = 0;
    virtual void flush() = 0;
    virtual void endFrame() = 0;
    // The frame drawn so far, top row first.
    virtual std::optional<Image> readPixels() = 0;
    virtual int drawCalls() const = 0;  // since beginFrame
    // Waits until the GPU has drawn everything submitted (benchmarks).
    virtual void finish() {}
    // Shows the finished frame on the display (a buffer swap, or the image itself).
    virtual void present(Display&) {}
};

class Canvas {
public:
    explicit Canvas(RenderBackend* backend = nullptr) : backend_(backend) {}
    virtual ~Canvas() = default;

    // Matrix stack.
    void save() { matrices_.push_back(matrix_); }
    void restore();
    void translate(double x, double y) { matrix_ = matrix_ * Affine::translation(x, y); }
    void scale(double sx, double sy) { matrix_ = matrix_ * Affine::scaling(sx, sy); }
    void rotate(double radians) { matrix_ = matrix_ * Affine::rotation(radians); }
    const Affine& matrix() const { return matrix_; }
    void setMatrix(const Affine& m) { matrix_ = m; }

    // Colour state; what is drawn takes it times the node's colour.
    void saveColor() { colors_.push_back(color_); }
    void setColor(Color c) { color_ = c; }
    void restoreColor();
    Color color() const { return color_; }

    virtual void drawLine(double x1, double y1, double x2, double y2);
    virtual void fillRect(double l, double t, double r, double b);
    virtual void drawRect(double l, double t, double r, double b);
    virtual void fillCircle(double cx, double cy, double radius, int segments = 32);
    virtual void drawCircle(double cx, double cy, double radius, int segments = 32);
    struct TexVertex {
        double x, y;  // local coordinates
        double u, v;  // texture pixels, (0, 0) at the top-left
    };
    // Triangles, three vertices each; nothing is drawn while the texture is not ready.
    virtual void drawTriangles(const Texture::Ptr& texture, const std::vector<TexVertex>& vertices);
    struct ColourVertex {
        double x, y;   // local coordinates
        Color colour;  // times the canvas and node colours
    };
    // Plain triangles, three vertices each, the colour blended across each.
    void fillTriangles(const std::vector<ColourVertex>& vertices);
    virtual void flush();

    // Set by the scene graph around each node.
    DrawState& state() { return state_; }
    Color nodeColor() const { return nodeColor_; }
    void setNodeColor(Color c) { nodeColor_ = c; }
    RenderBackend* backend() const { return backend_; }

private:
    void emit(const DrawState& s, const std::vector<Vertex>& v);
    void plainQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, std::vector<Vertex>& out) const;
    Vertex vertex(Vec2 screen, float u, float v) const;

    RenderBackend* backend_;
    Affine matrix_;
    std::vector<Affine> matrices_;
    Color color_;
    std::vector<Color> colors_;
    Color nodeColor_;
    DrawState state_;
    std::vector<Vertex> scratch_;
};

}  // namespace engine
