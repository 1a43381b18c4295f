/*
 * Builds the disc as separate triangles sharing the centre. Position and texture point come from
 * the same angle, so radius and texture radius may differ.
 */
#include "kilnplugins/circle.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace velmora {

void Circle::draw(engine::Canvas& c, engine::Node&) {
    std::vector<engine::Canvas::TexVertex> verts;
    verts.reserve(kSteps * 3);
    auto rim = [&](int i) {
        double a = 2 * std::numbers::pi * i / kSteps;
        return engine::Canvas::TexVertex{std::cos(a) * radius_, std::sin(a) * radius_,
                                         tx_ + std::cos(a) * textureRadius_, ty_ + std::sin(a) * textureRadius_};
    };
    // The last step, 32, reaches a full turn and closes the rim.
    for (int i = 1; i <= kSteps; ++i) {
        verts.push_back({0, 0, tx_, ty_});
        verts.push_back(rim(i - 1));
        verts.push_back(rim(i));
    }
    c.drawTriangles(texture_, verts);
}

}  // namespace velmora
