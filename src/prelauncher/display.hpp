#pragma once
// The boot spinner: three rings and a loading caption with three dots that
// come one by one every half second.

#include <functional>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Texture.hpp"

namespace velmora::prelauncherDisplay {

// Adds its stages and starts on `agent`; the result stops it (rings freeze, dots stay as they are).
std::function<void()> run(const engine::Agent::Ptr& agent);

// A texture drawn centred on its node, at its pixel size (nothing until it is loaded).
class Picture : public engine::Presentation {
public:
    explicit Picture(engine::Texture::Ptr texture) : texture_(std::move(texture)) {}
    void draw(engine::Canvas& canvas, engine::Node& node) override;
    const engine::Texture::Ptr& texture() const { return texture_; }

private:
    engine::Texture::Ptr texture_;
};

// A node showing the image at `uri`, centred on (x, y).
engine::Node::Ptr newPicture(const std::string& uri, double x, double y);

}  // namespace velmora::prelauncherDisplay
