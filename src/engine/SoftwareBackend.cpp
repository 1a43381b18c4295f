#include "engine/SoftwareBackend.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/Display.hpp"

namespace engine {

namespace {

// Vertices snap to 1/256 pixel and the edge tests run in integers, so that
// neighbouring triangles share their edges exactly: no pixel drawn twice, no gap.
constexpr int kSubBits = 8;
constexpr double kSub = 1 << kSubBits;
constexpr double kMaxCoord = 1 << 22;  // beyond this the fixed-point products could overflow

struct Rgba {
    float r, g, b, a;
};

const std::array<float, 256>& byteToFloat() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[std::size_t(i)] = float(i) / 255.f;
        return t;
    }();
    return table;
}

// Halves round to even, as GL implementations convert to 8 bits.
inline std::uint8_t toByte(float f) {
    f = f < 0.f ? 0.f : (f > 1.f ? 1.f : f);
#if defined(__SSE__)
    return std::uint8_t(_mm_cvtss_si32(_mm_set_ss(f * 255.f)));  // the current (nearest-even) rounding
#else
    return std::uint8_t(std::lrint(f * 255.f));
#endif
}

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

inline float clamp01(float f) { return f < 0.f ? 0.f : (f > 1.f ? 1.f : f); }

// One GL blend factor for a source and destination colour, per channel.
inline Rgba factor(std::uint32_t f, const Rgba& s, const Rgba& d) {
    switch (f) {
        case 0: return {0, 0, 0, 0};
        case 1: return {1, 1, 1, 1};
        case 0x0300: return s;
        case 0x0301: return {1 - s.r, 1 - s.g, 1 - s.b, 1 - s.a};
        case 0x0302: return {s.a, s.a, s.a, s.a};
        case 0x0303: return {1 - s.a, 1 - s.a, 1 - s.a, 1 - s.a};
        case 0x0304: return {d.a, d.a, d.a, d.a};
        case 0x0305: return {1 - d.a, 1 - d.a, 1 - d.a, 1 - d.a};
        case 0x0306: return d;
        case 0x0307: return {1 - d.r, 1 - d.g, 1 - d.b, 1 - d.a};
        case 0x0308: {
            float k = std::min(s.a, 1 - d.a);
            return {k, k, k, 1};
        }
        default: return {1, 1, 1, 1};
    }
}

// Bilinear sampling as GL_LINEAR does it: texel centres at half pixels, the
// four neighbours wrapped or clamped one by one.
class Sampler2D {
public:
    Sampler2D(const Image& img, Sampler mode) : img_(img), wrap_(mode == Sampler::Wrap) {}

    Rgba at(float u, float v) const {
        const int w = img_.width, h = img_.height;
        float s = u * float(w) - 0.5f, t = v * float(h) - 0.5f;
        float fs = std::floor(s), ft = std::floor(t);
        float ax = s - fs, ay = t - ft;
        int x0 = int(fs), y0 = int(ft);
        int x1 = index(x0 + 1, w), y1 = index(y0 + 1, h);
        x0 = index(x0, w), y0 = index(y0, h);
        const auto& f = byteToFloat();
        const std::uint8_t* p00 = img_.at(x0, y0);
        const std::uint8_t* p10 = img_.at(x1, y0);
        const std::uint8_t* p01 = img_.at(x0, y1);
        const std::uint8_t* p11 = img_.at(x1, y1);
        float w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
        auto mix = [&](int c) { return f[p00[c]] * w00 + f[p10[c]] * w10 + f[p01[c]] * w01 + f[p11[c]] * w11; };
        return {mix(0), mix(1), mix(2), mix(3)};
    }

private:
    int index(int i, int n) const {
        if (unsigned(i) < unsigned(n)) return i;
        if (wrap_) {
            i %= n;
            return i < 0 ? i + n : i;
        }
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    }
    const Image& img_;
    bool wrap_;
};

class SoftwareBackend : public RenderBackend {
public:
    const char* name() const override { return "software"; }

    void beginFrame(int width, int height, Color clear) override {
        if (frame_.width != width || frame_.height != height) frame_ = Image(std::max(width, 0), std::max(height, 0));
        const std::uint8_t c[4] = {toByte(clear.r), toByte(clear.g), toByte(clear.b), toByte(clear.a)};
        for (std::size_t i = 0; i < frame_.pixels.size(); i += 4) std::copy(c, c + 4, frame_.pixels.begin() + long(i));
        drawCalls_ = 0;
        hasLast_ = false;
    }

    void draw(const DrawState& state, const Vertex* v, std::size_t count) override {
        if (count < 3) return;
        // Counted as the GL backend batches: one call per run of the same state.
        if (!hasLast_ || !(state == last_)) {
            ++drawCalls_;
            last_ = state;
            hasLast_ = true;
        }
        for (std::size_t i = 0; i + 2 < count; i += 3) triangle(state, v[i], v[i + 1], v[i + 2]);
    }

    void flush() override {}
    void endFrame() override {}

    std::optional<Image> readPixels() override {
        if (frame_.width <= 0 || frame_.height <= 0) return std::nullopt;
        Image img = frame_;
        for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the screen is opaque
        return img;
    }
    int drawCalls() const override { return drawCalls_; }
    void present(Display& display) override { display.presentImage(frame_); }

private:
    void triangle(const DrawState& s, const Vertex& a, const Vertex& b, const Vertex& c);

    Image frame_;
    DrawState last_;
    bool hasLast_ = false;
    int drawCalls_ = 0;
};

void SoftwareBackend::triangle(const DrawState& s, const Vertex& va, const Vertex& vb, const Vertex& vc) {
    const Vertex* v[3] = {&va, &vb, &vc};
    for (const Vertex* p : v)
        if (!(std::abs(p->x) < kMaxCoord && std::abs(p->y) < kMaxCoord)) return;  // NaN or far away
    std::int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = std::llround(double(v[i]->x) * kSub);
        Y[i] = std::llround(double(v[i]->y) * kSub);
    }
    std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {  // one winding for the edge tests
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }

    // Pixels whose centre is inside; the bounding box cut to the frame and the scissor.
    int minX = int(std::floor(double(std::min({X[0], X[1], X[2]})) / kSub));
    int maxX = int(std::ceil(double(std::max({X[0], X[1], X[2]})) / kSub));
    int minY = int(std::floor(double(std::min({Y[0], Y[1], Y[2]})) / kSub));
    int maxY = int(std::ceil(double(std::max({Y[0], Y[1], Y[2]})) / kSub));
    int clipL = 0, clipT = 0, clipR = frame_.width, clipB = frame_.height;
    if (s.scissor) {
        clipL = std::max(clipL, int(std::lround(s.scissor->left)));
        clipT = std::max(clipT, int(std::lround(s.scissor->top)));
        clipR = std::min(clipR, int(std::lround(s.scissor->right)));
        clipB = std::min(clipB, int(std::lround(s.scissor->bottom)));
    }
    minX = std::max(minX, clipL), minY = std::max(minY, clipT);
    maxX = std::min(maxX, clipR), maxY = std::min(maxY, clipB);
    if (minX >= maxX || minY >= maxY) return;

    // Edge i is opposite vertex i; E(p) = (b - a) × (p - a) is positive inside.
    // A pixel centre on an edge belongs to the triangle on its left or bottom
    // (GL's rule, whose window y points up).
    struct Edge {
        std::int64_t dx, dy, c;  // E(x, y) = dx * y - dy * x + c, in sub-pixel units
        bool inclusive;
    } e[3];
    for (int i = 0; i < 3; ++i) {
        int a = (i + 1) % 3, b = (i + 2) % 3;
        std::int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
        e[i] = {dx, dy, -dx * Y[a] + dy * X[a], dy < 0 || (dy == 0 && dx < 0)};
    }

    // Attributes as planes over the screen: value = base + gx * x + gy * y.
    const double ax = v[0]->x, ay = v[0]->y;
    const double e1x = double(v[1]->x) - ax, e1y = double(v[1]->y) - ay;
    const double e2x = double(v[2]->x) - ax, e2y = double(v[2]->y) - ay;
    const double det = e1x * e2y - e2x * e1y;
    if (det == 0) return;
    struct Plane {
        float base, gx, gy;
    };
    auto plane = [&](float a0, float a1, float a2) {
        double d1 = double(a1) - a0, d2 = double(a2) - a0;
        double gx = (d1 * e2y - d2 * e1y) / det, gy = (d2 * e1x - d1 * e2x) / det;
        return Plane{float(a0 - gx * ax - gy * ay), float(gx), float(gy)};
    };
    const Plane pu = plane(v[0]->u, v[1]->u, v[2]->u), pv = plane(v[0]->v, v[1]->v, v[2]->v);
    const Plane pr = plane(v[0]->r, v[1]->r, v[2]->r), pg = plane(v[0]->g, v[1]->g, v[2]->g);
    const Plane pb = plane(v[0]->b, v[1]->b, v[2]->b), pa = plane(v[0]->a, v[1]->a, v[2]->a);

    const Image* tex = s.texture && s.texture->ready() && s.texture->image().width > 0 && s.texture->image().height > 0
                           ? &s.texture->image()
                           : nullptr;
    Sampler2D sampler(tex ? *tex : frame_, s.sampler);
    const auto& f = byteToFloat();
    const bool plainBlend = s.blend.src == 0x0302 && s.blend.dst == 0x0303;

    for (int y = minY; y < maxY; ++y) {
        // The row's span: each edge bounds x from one side, exactly, in integers.
        const std::int64_t py = (std::int64_t(y) << kSubBits) + (1 << (kSubBits - 1));
        int x0 = minX, x1 = maxX;
        for (const Edge& ed : e) {
            // E at pixel x is k + step * x; inside while it is >= need.
            const std::int64_t k = ed.dx * py - ed.dy * (1 << (kSubBits - 1)) + ed.c, step = -ed.dy * (1 << kSubBits);
            const std::int64_t need = ed.inclusive ? 0 : 1;
            if (step > 0)
                x0 = int(std::max<std::int64_t>(x0, ceilDiv(need - k, step)));
            else if (step < 0)
                x1 = int(std::min<std::int64_t>(x1, floorDiv(k - need, -step) + 1));
            else if (k < need)
                x1 = x0;
        }
        if (x0 >= x1) continue;
        const float fy = float(y) + 0.5f, fx = float(x0) + 0.5f;
        auto at = [&](const Plane& p) { return p.base + p.gx * fx + p.gy * fy; };
        float u = at(pu), vv = at(pv), r = at(pr), g = at(pg), b = at(pb), a = at(pa);
        std::uint8_t* out = frame_.at(x0, y);
        for (int x = x0; x < x1;
             ++x, out += 4, u += pu.gx, vv += pv.gx, r += pr.gx, g += pg.gx, b += pb.gx, a += pa.gx) {
            Rgba t = tex ? sampler.at(u, vv) : Rgba{1, 1, 1, 1};
            if (s.grey) t.r = t.g = t.b = t.r * 0.299f + t.g * 0.587f + t.b * 0.114f;
            const Rgba src{clamp01(t.r * r), clamp01(t.g * g), clamp01(t.b * b), clamp01(t.a * a)};
            const Rgba dst{f[out[0]], f[out[1]], f[out[2]], f[out[3]]};
            Rgba fs, fd;
            if (plainBlend) {
                fs = {src.a, src.a, src.a, src.a};
                fd = {1 - src.a, 1 - src.a, 1 - src.a, 1 - src.a};
            } else {
                fs = factor(s.blend.src, src, dst);
                fd = factor(s.blend.dst, src, dst);
            }
            out[0] = toByte(src.r * fs.r + dst.r * fd.r);
            out[1] = toByte(src.g * fs.g + dst.g * fd.g);
            out[2] = toByte(src.b * fs.b + dst.b * fd.b);
            out[3] = toByte(src.a * fs.a + dst.a * fd.a);
        }
    }
}

}  // namespace

std::unique_ptr<RenderBackend> makeSoftwareBackend() { return std::make_unique<SoftwareBackend>(); }

}  // namespace engine
