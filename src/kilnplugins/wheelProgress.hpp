#pragma once
// A square image revealed by a clock wipe from twelve o'clock, clockwise.
// It draws in unit coordinates (−1 … 1); its user scales the node by half
// the texture size to bring it to pixel size.

#include <optional>
#include <string>
#include <vector>

#include "kilnplugins/presentations.hpp"

namespace velmora {

class WheelProgress : public engine::Presentation {
public:
    struct Point {
        double u, v;
    };
    // Raises "texture size must be a number." without a texture size.
    WheelProgress(engine::Texture::Ptr texture, std::optional<double> textureSize, double value = 1);
    void setValue(double v);
    double getValue() const { return value_; }
    // Three unit points per triangle, at most five triangles.
    const std::vector<Point>& triangles() const { return points_; }
    void draw(engine::Canvas& c, engine::Node&) override;

private:
    engine::Texture::Ptr texture_;
    double r_;
    double value_ = 1;
    std::vector<Point> points_;
};

namespace wheelProgress {
// The image path is made absolute ("a.png" is "res://a.png").
engine::Node::Ptr newWheelProgress(const engine::Node::Ptr& parent, const std::string& image,
                                   std::optional<double> textureSize, double value = 1);
engine::Node::Ptr newWheelProgress(const engine::Stage2D::Ptr& parent, const std::string& image,
                                   std::optional<double> textureSize, double value = 1);
}  // namespace wheelProgress

}  // namespace velmora
