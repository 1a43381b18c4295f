#pragma once
// The pictures widgets show: image files and frames of sprite sheets, each a
// presentation that a widget swaps onto its engine node.

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Sprite.hpp"

namespace velmora::gameui::looks {

// An image file as a whole, loaded at once; null when the path is empty.
std::shared_ptr<engine::Presentation> image(const std::string& absUri);
// A sprite on the agent showing one frame of a sheet read with frame rate 0
// and flag 0 (every frame an action named by its full frame name).
std::shared_ptr<engine::Sprite> frame(const engine::Agent::Ptr& agent, const std::string& absSheet,
                                      const std::string& frameName);

}  // namespace velmora::gameui::looks
