/*
 * Turns an image path or a sheet frame into something a widget can show: image wraps the loaded
 * texture in a rectangle of its full size and gives null for an empty path or a failed load, while
 * frame hands over to newSheetSprite.
 */
#include "kilnplugins/gameui/looks.hpp"

#include "engine/Texture.hpp"
#include "kilnplugins/animation.hpp"

namespace velmora::gameui::looks {

std::shared_ptr<engine::Presentation> image(const std::string& absUri) {
    if (absUri.empty()) return nullptr;
    auto t = engine::textures::loadNow(absUri);
    if (!t) return nullptr;
    return std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())});
}

std::shared_ptr<engine::Sprite> frame(const engine::Agent::Ptr& agent, const std::string& absSheet,
                                      const std::string& frameName) {
    return animation::newSheetSprite(agent, absSheet, frameName);
}

}  // namespace velmora::gameui::looks
