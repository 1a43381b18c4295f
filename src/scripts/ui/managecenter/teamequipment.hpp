#pragma once
// The equipment list "ui.managecenter.teamequipment" (screen
// "teamequipment"): every owned piece in a grid of seven a row, worn pieces
// marked; a free piece is sold through the sell dialog. The piece leaves the
// store and the grid at the tap, and comes back when the sale fails in any
// way, so the list never loses a piece the server still holds.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/component/equipCom.hpp"

namespace velmora::teamequipment {

inline constexpr const char* kModule = "ui.managecenter.teamequipment";
inline constexpr const char* kLayout = "res://res/ui/Resources/team_equip.ccb";

class TeamEquipmentScreen : public component::StageScreen, public std::enable_shared_from_this<TeamEquipmentScreen> {
public:
    gameui::ScrollView::Ptr scroll;
    engine::Node::Ptr holder;
    std::vector<component::EquipComPtr> rows;

    static std::shared_ptr<TeamEquipmentScreen> make(const engine::Agent::Ptr& agent);
    // The grid over the store as it stands.
    void buildGrid();
    // The sell dialog's answer for a piece.
    void sold(std::int64_t uuid);
    component::EquipComPtr rowOf(std::int64_t uuid) const;

protected:
    void onShow(const engine::Values& args) override;

private:
    void clear();
};

std::shared_ptr<TeamEquipmentScreen> current();

}  // namespace velmora::teamequipment
