#pragma once
// A full-screen mask image with a hole, laid over the screen to point at one
// control. It covers the whole content area with one rectangle and clamped
// sampling, so outside the image each point repeats the nearest edge pixel.

#include <optional>
#include <string>
#include <utility>

#include "kilnplugins/presentations.hpp"

namespace velmora {

class SpotLightImage : public engine::Presentation {
public:
    // `fileScale` is the scale factor of the resolved file.
    SpotLightImage(std::string file, double fileScale, double x, double y)
        : file_(std::move(file)), fileScale_(fileScale), x_(x), y_(y) {}
    // The texture scale (the node's own scale is left alone).
    void setScale(double sx, double sy) { sx_ = sx, sy_ = sy; }
    void setAnchor(std::optional<double> ax, std::optional<double> ay = {}) {
        ax_ = ax.value_or(0), ay_ = ay.value_or(0);
    }
    double fileScale() const { return fileScale_; }
    const std::string& file() const { return file_; }
    // The texture point shown at a point of the node's local coordinates (once measured).
    std::pair<double, double> texturePoint(double px, double py) const;
    void draw(engine::Canvas& c, engine::Node&) override;

private:
    std::string file_;
    double fileScale_, x_, y_;
    double sx_ = 1, sy_ = 1, ax_ = 0, ay_ = 0;
    engine::Texture::Ptr texture_;
    double w_ = 0, h_ = 0;  // measured on the first draw
};

namespace spotlight {
// The image is made absolute and passed through the resource filter; with no
// filter installed the scale is 1 on a stage and 2.4 on a node.
engine::Node::Ptr newSpotLightImage(const engine::Stage2D::Ptr& stage, const std::string& image, double x, double y);
engine::Node::Ptr newSpotLightImage(const engine::Node::Ptr& node, const std::string& image, double x, double y);
// A new stage on the stage list, with a spotlight image on it when an image is given.
std::pair<engine::Stage2D::Ptr, engine::Node::Ptr> newSpotLightStage(const std::optional<std::string>& image, double x,
                                                                     double y);
}  // namespace spotlight

}  // namespace velmora
