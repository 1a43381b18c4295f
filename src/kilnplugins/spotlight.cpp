/*
 * Draws one rectangle over the content area and works out which texture points belong at its
 * corners, so that the image appears around a chosen position. The factory functions resolve the
 * file and its scale up front, attach the presentation and set clamped sampling on the node. The
 * texture itself is loaded and measured at the first draw.
 */
#include "kilnplugins/spotlight.hpp"

#include "engine/Screen.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/hostedClass.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora {

// Screen distance from (x_, y_) is scaled to file pixels and added to the anchor point in the
// image. With file scale 2, a 200 wide image, texture scale 1 and anchor 0, the point 10 right of
// x_ shows texture column 20 + 100 = 120.
std::pair<double, double> SpotLightImage::texturePoint(double px, double py) const {
    return {((px - x_) * fileScale_ + (0.5 + ax_) * w_) / sx_, ((py - y_) * fileScale_ + (0.5 + ay_) * h_) / sy_};
}

void SpotLightImage::draw(engine::Canvas& c, engine::Node&) {
    // The size must be known before texturePoint is used below, since its anchor term depends on
    // it.
    if (!texture_) {
        texture_ = engine::textures::loadNow(file_);
        w_ = texture_->width();
        h_ = texture_->height();
    }
    auto size = engine::screen::contentSize();
    auto [tl, tt] = texturePoint(0, 0);
    // The mapping is linear on each axis, so two opposite corners fix the whole rectangle.
    auto [tr, tb] = texturePoint(size.width, size.height);
    presentations::drawRectWithTexture(c, texture_, 0, 0, size.width, size.height, tl, tt, tr, tb);
}

namespace spotlight {
namespace {
std::shared_ptr<SpotLightImage> make(const std::string& image, double x, double y, double defaultScale) {
    std::string path = uri::absolute(image);
    double scale = defaultScale;
    if (resourceFilter::installed()) {
        auto res = resourceFilter::mainFilter(path);
        path = res.path;
        // A path that skipped the chain or matched no candidate has no scale and counts as 1, not
        // as defaultScale.
        scale = res.scale.value_or(1);
    }
    return std::make_shared<SpotLightImage>(path, scale, x, y);
}
// The spotlight image as a class of the class system: (image, x, y), scaled as on a stage.
ClassModule spotLightClass("display.presentations.SpotLightImage", "", [] {
    using hosted::Args;
    return hosted::classOf<SpotLightImage>({
        {"", hosted::make<SpotLightImage>(
                 [](Args a) { return make(hosted::text(a, 0), hosted::number(a, 1), hosted::number(a, 2), 1); })},
    });
});
engine::Node::Ptr clamped(engine::Node::Ptr n) {
    n->setSampler(engine::Sampler::Clamp);
    return n;
}
}  // namespace

engine::Node::Ptr newSpotLightImage(const engine::Stage2D::Ptr& stage, const std::string& image, double x, double y) {
    return clamped(presentations::attach(stage, make(image, x, y, 1)));
}

engine::Node::Ptr newSpotLightImage(const engine::Node::Ptr& node, const std::string& image, double x, double y) {
    return clamped(presentations::attach(node, make(image, x, y, 2.4)));
}

std::pair<engine::Stage2D::Ptr, engine::Node::Ptr> newSpotLightStage(const std::optional<std::string>& image, double x,
                                                                     double y) {
    auto stage = display_ex::newStage2D();
    engine::Node::Ptr node;
    // Without an image the position is ignored and the returned node is null.
    if (image) node = newSpotLightImage(stage, *image, x, y);
    return {stage, node};
}
}  // namespace spotlight

}  // namespace velmora
