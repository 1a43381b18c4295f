#pragma once
// A textured bar showing the part of its image given by a value from 0 to 1,
// filling in one of four directions, always centred on its node.

#include <optional>
#include <string>
#include <vector>

#include "kilnplugins/presentations.hpp"

namespace velmora {

class BarProgress : public engine::Presentation {
public:
    // Raises "texture size must be a number." without a texture size.
    BarProgress(engine::Texture::Ptr texture, std::optional<double> textureSize, double height,
                std::string direction = "right", double value = 1);
    void setValue(double v);
    double getValue() const { return value_; }
    // The unit rectangles (−1 … 1 on both axes) drawn: none, or one.
    const std::vector<presentations::Box>& unitRects() const { return rects_; }
    void draw(engine::Canvas& c, engine::Node&) override;

private:
    engine::Texture::Ptr texture_;
    double hw_, hh_;
    std::string direction_;
    double value_ = 1;
    std::vector<presentations::Box> rects_;
};

namespace barProgress {
// The image path is made absolute ("a.png" is "res://a.png").
template <class Parent>
engine::Node::Ptr newBarProgress(const Parent& p, const std::string& image, std::optional<double> textureSize,
                                 double height, std::string direction = "right", double value = 1);
}  // namespace barProgress

}  // namespace velmora

#include "kilnplugins/uri.hpp"

template <class Parent>
engine::Node::Ptr velmora::barProgress::newBarProgress(const Parent& p, const std::string& image,
                                                       std::optional<double> textureSize, double height,
                                                       std::string direction, double value) {
    auto bar = std::make_shared<BarProgress>(engine::textures::load(uri::absolute(image)), textureSize, height,
                                             std::move(direction), value);
    return presentations::attach(p, bar);
}
