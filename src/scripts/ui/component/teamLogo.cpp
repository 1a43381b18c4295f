/*
 * Loads a logo picture at once and hangs it under a node, adding nothing unless the number, the
 * parent and the texture all check out.
 */
#include "scripts/ui/component/teamLogo.hpp"

#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "scripts/teamIcon.hpp"

namespace velmora::component {

engine::Node::Ptr addTeamLogo(const engine::Node::Ptr& parent, std::optional<long long> resId, double scale) {
    auto uri = resId ? teamIcon::logo(*resId) : std::nullopt;
    if (!parent || !uri) return nullptr;
    auto t = engine::textures::loadNow(*uri);
    if (!t || !t->ready()) return nullptr;
    auto n = engine::Node::create();
    // The rectangle spans the whole texture, so the node's scale alone decides the drawn size.
    n->setPresentation(
        std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
    n->setScale(scale, scale);
    parent->addChild(n);
    return n;
}

}  // namespace velmora::component
