/*
 * Draws the visible part of a textured bar. setValue() turns the value into at most one rectangle,
 * in units of half the image, and draw() scales it to both node and texture coordinates. The class
 * is also registered with the class system, built there from an argument list.
 */
#include "kilnplugins/barProgress.hpp"

#include "kilnplugins/hostedClass.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora {

BarProgress::BarProgress(engine::Texture::Ptr texture, std::optional<double> textureSize, double height,
                         std::string direction, double value)
    : texture_(std::move(texture)), direction_(std::move(direction)) {
    if (!textureSize) raise("texture size must be a number.");
    hw_ = *textureSize / 2;
    hh_ = height / 2;
    setValue(value);
}

// The value is stored unclamped, so getValue() can return 1.5 or -1 while the bar shows full or
// nothing. Above 1 the direction is not consulted.
void BarProgress::setValue(double v) {
    value_ = v;
    rects_.clear();
    if (v < 0) return;
    if (v > 1) {
        rects_.push_back({-1, -1, 1, 1});
        return;
    }
    // With 0.25, "right" spans -1 to -0.5; a half width of 50 then draws x from -50 to -25 with
    // texture x from 0 to 25. Exactly 1 still takes this path.
    if (direction_ == "right")
        rects_.push_back({-1, -1, -1 + 2 * v, 1});
    else if (direction_ == "left")
        rects_.push_back({1 - 2 * v, -1, 1, 1});
    else if (direction_ == "up")
        rects_.push_back({-1, 1 - 2 * v, 1, 1});
    else if (direction_ == "down")
        rects_.push_back({-1, -1, 1, -1 + 2 * v});
}

// The image is cut, not squeezed: unit point (u, v) shows texture point ((u + 1)·hw, (v + 1)·hh).
void BarProgress::draw(engine::Canvas& c, engine::Node&) {
    for (const auto& r : rects_)
        presentations::drawRectWithTexture(c, texture_, r.l * hw_, r.t * hh_, r.r * hw_, r.b * hh_, (r.l + 1) * hw_,
                                           (r.t + 1) * hh_, (r.r + 1) * hw_, (r.b + 1) * hh_);
}

}  // namespace velmora

// The bar as a class of the class system, with the arguments of newBarProgress.
namespace velmora {
namespace {
ClassModule barProgressClass("display.presentations.BarProgress", "", [] {
    using hosted::Args;
    return hosted::classOf<BarProgress>({
        {"", hosted::make<BarProgress>([](Args a) {
             return std::make_shared<BarProgress>(engine::textures::load(uri::absolute(hosted::text(a, 0))),
                                                  hosted::optNumber(a, 1), hosted::number(a, 2),
                                                  hosted::text(a, 3, "right"), hosted::number(a, 4, 1));
         })},
    });
});
}  // namespace
}  // namespace velmora
