/*
 * Builds a small node holding an equipment icon under a parent and hands it back in a tile that
 * the caller removes. The tile itself is never null: a missing parent, equipment or icon just
 * leaves it with less to show, and exceptions while drawing end in the log.
 */
#include "scripts/ui/managecenter/equipCom.hpp"

#include <exception>
#include <string>

#include "engine/Log.hpp"
#include "kilnplugins/animation.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"

namespace velmora::equipCom {

void EquipTile::remove() {
    if (node) node->remove();
    node.reset();
}

EquipTilePtr create(const engine::Agent::Ptr&, const engine::Node::Ptr& parent, double x, double y,
                    equip::EquipPtr equipment, int mode) {
    auto tile = std::make_shared<EquipTile>();
    tile->equipment = equipment;
    // Without a parent the tile keeps a null node, which remove() allows for.
    if (!parent) return tile;
    if (mode != 1) engine::log::print("equipCom: mode " + std::to_string(mode) + " is drawn as mode 1");
    tile->node = engine::Node::create();
    parent->addChild(tile->node);
    tile->node->setPosition(x, y);
    if (!equipment) return tile;
    std::string frame = std::to_string(equipment->id);
    try {
        auto ani = aniCacher::getAni(component::kEquipSheet, 24, 1);
        // Frames of the sheet are named by the equipment id in decimal; an id without a frame
        // leaves an empty node at its place.
        if (!ani || !ani->frameMap().count(frame)) {
            engine::log::print("equipCom: no icon " + frame + " in " + component::kEquipSheet);
            return tile;
        }
        auto icon = animation::newImageRectWithAni(tile->node, ani, frame);
        // Equipment without a prototype is tinted as quality 1.
        int quality = equipment->prototype ? equipment->prototype->quality : 1;
        if (auto colour = component::qualityColor(quality); colour && icon) icon->setMaskColor(*colour);
    } catch (const std::exception& e) {
        engine::log::print(std::string("equipCom: ") + e.what());
    }
    return tile;
}

}  // namespace velmora::equipCom
