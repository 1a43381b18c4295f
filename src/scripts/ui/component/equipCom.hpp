#pragma once
// The equipment row "equipCom" ("res://res/ui/Resources/universal_equip_selection.ccb"):
// one piece with its name, its icon from the equipment sheet, its attribute
// bonuses in the property frame of one, two or three lines and its
// background in the quality's colour. The equipment list sells through it,
// the equipment screen equips through it, and the match result screen only
// places rows.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::component {

inline constexpr const char* kEquipComClass = "equipCom";
inline constexpr const char* kEquipComLayout = "res://res/ui/Resources/universal_equip_selection.ccb";
inline constexpr const char* kWornNotSold = "装备不可出售，先将装\n备摘下后才能出售";

// The label of an attribute code 1 to 9 ("力量" … "扑救"); none outside.
std::optional<std::string> attributeLabel(int code);
// "label:value\n" for each code in order; a code outside 1 to 9 writes nothing, with a warning.
std::string propertyText(const equip::Equipment& piece);
// What the sell dialog reads of a piece: uuid, name, quality and its price (`sellnum`).
engine::Value sellRecord(const equip::Equipment& piece);

class equipCom : public LayoutRow {
public:
    equip::EquipPtr data;

    // `new`: agent, parent node, x, y, piece, flag (not read; callers pass 1).
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, double x, double y,
              equip::EquipPtr piece, int flag);
    void showEquipped();
    // A free piece only: a tap plays the equip cue and sends "equip.equip" for the card.
    void addListener(equip::Callback callback, std::int64_t cardUuid);
    // The same request at once (the tutorial's).
    void guideListener(equip::Callback callback, std::int64_t cardUuid);
    // A tap: the cue and a short input filter, then the sell dialog for a free
    // piece (its sell button hands the piece's uuid) or the notice for a worn one.
    void addSellListener(std::function<void(std::int64_t uuid)> callback);
    // The equip flash over the row.
    void onEquipAction(std::function<void()> callback = {});
    // Fires the row's button as a tap would; false without a listener.
    bool tap() const;
    // The property frame shown (1 to 3), 0 for none.
    int propertyFrame() const;

private:
    void fill();
    std::function<void()> tapped_;
};
using EquipComPtr = std::shared_ptr<equipCom>;

// `new` through the class registry.
EquipComPtr newEquipCom(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, double x, double y,
                        equip::EquipPtr piece, int flag = 1);

}  // namespace velmora::component
