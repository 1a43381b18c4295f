#pragma once
// The equipment tile of the club screens, for now the least of it: the
// equipment's icon from the equipment sheet, tinted in its quality's colour,
// at a place under a parent node. The tile of the management and training
// centres replaces this body; its callers stay.

#include <memory>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "scripts/logic/equip.hpp"

namespace velmora::equipCom {

struct EquipTile {
    engine::Node::Ptr node;  // at (x, y) under the parent
    equip::EquipPtr equipment;
    void remove();
};
using EquipTilePtr = std::shared_ptr<EquipTile>;

// `new`(agent, parent, x, y, equipment, mode); only mode 1, the plain tile, exists.
EquipTilePtr create(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, double x, double y,
                    equip::EquipPtr equipment, int mode = 1);

}  // namespace velmora::equipCom
