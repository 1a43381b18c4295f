/*
 * Draws a node as one texture, two triangles placed around the node's origin by its anchor.
 */
#pragma once
// A plain textured-quad presentation for engine tests and benchmarks.

#include "engine/Node.hpp"
#include "engine/Texture.hpp"

namespace testsupport {

class SpritePresentation : public engine::Presentation {
public:
    explicit SpritePresentation(engine::Texture::Ptr t) : texture_(std::move(t)) {}
    void draw(engine::Canvas& c, engine::Node& node) override {
        double w = texture_->width(), h = texture_->height();
        // An anchor of 0 is the centre here: with w = 64, anchor.x = 0 gives l = -32, and anchor.x
        // = -0.5 gives l = 0.
        double l = w * (-node.anchor().x - 0.5), t = h * (-node.anchor().y - 0.5);
        c.drawTriangles(texture_, {{l, t, 0, 0},
                                   {l + w, t, w, 0},
                                   {l + w, t + h, w, h},
                                   {l, t, 0, 0},
                                   {l + w, t + h, w, h},
                                   {l, t + h, 0, h}});
    }

private:
    engine::Texture::Ptr texture_;
};

}  // namespace testsupport
