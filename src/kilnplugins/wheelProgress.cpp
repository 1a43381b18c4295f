/*
 * Draws a texture as a pie that fills up as its value goes from 0 to 1. setValue turns the value
 * into a fan of triangles kept in points_, and draw only maps these stored points onto the
 * texture, so a new value has to go through setValue to show. The newWheelProgress functions load
 * the image, build the wheel and attach it to a parent.
 */
#include "kilnplugins/wheelProgress.hpp"

#include <cmath>
#include <numbers>

#include "kilnplugins/hostedClass.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora {

WheelProgress::WheelProgress(engine::Texture::Ptr texture, std::optional<double> textureSize, double value)
    : texture_(std::move(texture)) {
    if (!textureSize) raise("texture size must be a number.");
    r_ = *textureSize / 2;
    // Fills points_, so the fan exists before the first draw.
    setValue(value);
}

// A fan from the centre whose outer edges run along the square's border
// through the corners top-right, bottom-right, bottom-left, top-left.
void WheelProgress::setValue(double v) {
    value_ = v;
    points_.clear();
    const double tau = 2 * std::numbers::pi;
    auto tri = [&](Point a, Point b) {
        points_.push_back({0, 0});
        points_.push_back(a);
        points_.push_back(b);
    };
    // A negative value leaves the fan empty; from 1 on, all five full triangles cover the square.
    if (v < 0) return;
    // The limits are odd eighths because there the moving edge passes through a corner, which
    // keeps each tangent between -1 and 1. At 0.25 the fan is the full triangle up to {1, -1} plus
    // one down to {1, 0}: the top right quarter.
    if (v < 1.0 / 8) return tri({0, -1}, {std::tan(tau * v), -1});
    tri({0, -1}, {1, -1});
    if (v < 3.0 / 8) return tri({1, -1}, {1, std::tan(tau * (v - 0.25))});
    tri({1, -1}, {1, 1});
    if (v < 5.0 / 8) return tri({1, 1}, {std::tan(tau * (0.5 - v)), 1});
    tri({1, 1}, {-1, 1});
    if (v < 7.0 / 8) return tri({-1, 1}, {-1, std::tan(tau * (0.75 - v))});
    tri({-1, 1}, {-1, -1});
    if (v < 1) return tri({-1, -1}, {std::tan(tau * v), -1});
    tri({-1, -1}, {0, -1});
}

void WheelProgress::draw(engine::Canvas& c, engine::Node&) {
    std::vector<engine::Canvas::TexVertex> verts;
    verts.reserve(points_.size());
    // With a texture size of 64, r_ is 32 and -1 to 1 becomes 0 to 64 on the texture, while the
    // first pair stays unscaled.
    for (const auto& p : points_) verts.push_back({p.u, p.v, (p.u + 1) * r_, (p.v + 1) * r_});
    c.drawTriangles(texture_, verts);
}

namespace wheelProgress {
namespace {
// The image is loaded before the constructor checks the size, so a missing size is reported only
// after the load.
std::shared_ptr<WheelProgress> make(const std::string& image, std::optional<double> size, double value) {
    return std::make_shared<WheelProgress>(engine::textures::load(uri::absolute(image)), size, value);
}
}  // namespace
engine::Node::Ptr newWheelProgress(const engine::Node::Ptr& parent, const std::string& image,
                                   std::optional<double> textureSize, double value) {
    return presentations::attach(parent, make(image, textureSize, value));
}
engine::Node::Ptr newWheelProgress(const engine::Stage2D::Ptr& parent, const std::string& image,
                                   std::optional<double> textureSize, double value) {
    return presentations::attach(parent, make(image, textureSize, value));
}
}  // namespace wheelProgress

}  // namespace velmora

// The wheel as a class of the class system, with the arguments of newWheelProgress.
namespace velmora {
namespace {
ClassModule wheelProgressClass("display.presentations.WheelProgress", "", [] {
    using hosted::Args;
    return hosted::classOf<WheelProgress>({
        {"", hosted::make<WheelProgress>([](Args a) {
             // Image, size and value are read from positions 0, 1 and 2; no parent is among them.
             return std::make_shared<WheelProgress>(engine::textures::load(uri::absolute(hosted::text(a, 0))),
                                                    hosted::optNumber(a, 1), hosted::number(a, 2, 1));
         })},
    });
});
}  // namespace
}  // namespace velmora
