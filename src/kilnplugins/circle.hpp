#pragma once
// A textured disc cut from a texture: 32 triangles from the centre, the rim
// from three o'clock clockwise on screen.

#include "kilnplugins/presentations.hpp"

namespace velmora {

class Circle : public engine::Presentation {
public:
    static constexpr int kSteps = 32;
    Circle(engine::Texture::Ptr texture, double tx, double ty, double radius, std::optional<double> textureRadius = {})
        : texture_(std::move(texture)),
          tx_(tx),
          ty_(ty),
          radius_(radius),
          textureRadius_(textureRadius.value_or(radius)) {}
    // Moves the texture centre, sliding the texture under the disc.
    void setTexPos(double x, double y) { tx_ = x, ty_ = y; }
    void draw(engine::Canvas& c, engine::Node&) override;

private:
    engine::Texture::Ptr texture_;
    double tx_, ty_, radius_, textureRadius_;
};

namespace circle {
// Loads the URI as given.
inline engine::Node::Ptr newCircle(const engine::Node::Ptr& parent, const std::string& uri, double tx, double ty,
                                   double radius, std::optional<double> textureRadius = {}) {
    return presentations::attach(parent,
                                 std::make_shared<Circle>(engine::textures::load(uri), tx, ty, radius, textureRadius));
}
}  // namespace circle

}  // namespace velmora
