#pragma once
// The stadium's formations tab: the eight formations as rows in their fixed
// order (433, 442, 352, 532, 451, 541, 424, 343) whatever order their data
// arrives in, the tile and description of the selected one (433 at first),
// its level and the gold of its next upgrade. The upgrade button sends
// "form.addformexp"; only an accepted upgrade changes the tab: the tile is
// redrawn from the held levels, the share button is offered, the row shows
// the new level and the price its next one, and the row plays its upgrade
// animation. A refused upgrade leaves level, price and gold as they were
// and plays nothing.

#include <map>
#include <memory>

#include "scripts/logic/formation.hpp"
#include "scripts/ui/managecenter/formSelectors.hpp"
#include "scripts/ui/stadiumcenter/stadiumTabs.hpp"

namespace velmora::stadium {

inline constexpr int kFirstFormation = 433;

class FormTab : public UpgradeTab, public std::enable_shared_from_this<FormTab> {
public:
    // (agent, layout widgets and selectors, tab number 2); the upgrade button goes to the button gate.
    static std::shared_ptr<FormTab> make(const engine::Agent::Ptr& agent, const component::PopupLayout& layout,
                                         int tab);
    std::map<int, formation::Detail> details;  // by formation id
    teamTiles::FormSelectorPtr tile;

    // A tap on a formation's row: another formation than the selected one is shown.
    void select(int fid);
    void upgrade() override;

private:
    void arrived(int index, const formation::Detail& detail);
};
using FormTabPtr = std::shared_ptr<FormTab>;

}  // namespace velmora::stadium
