#pragma once
// The stadium's tactics tab: "form.gettactics" when built, then the four
// tactics as rows by index, the tile and description of the selected one
// (1001 at first), its level and the gold of its next upgrade. The upgrade
// button sends "form.addtacticsexp"; once accepted the tactics are asked
// for again and their reply redraws the tile, offers the share button,
// shows the row's new level and price and plays its upgrade animation. A
// refused upgrade changes nothing and plays nothing; a failed query of the
// tactics leaves the tab empty.

#include <memory>

#include "scripts/logic/tactics.hpp"
#include "scripts/ui/managecenter/formSelectors.hpp"
#include "scripts/ui/stadiumcenter/stadiumTabs.hpp"

namespace velmora::stadium {

inline constexpr int kFirstTactic = 1001;

class TacticsTab : public UpgradeTab, public std::enable_shared_from_this<TacticsTab> {
public:
    // (agent, layout widgets and selectors, tab number 3); the upgrade button goes to the button gate.
    static std::shared_ptr<TacticsTab> make(const engine::Agent::Ptr& agent, const component::PopupLayout& layout,
                                            int tab);
    tactics::Details details;  // by index 1 to 4
    teamTiles::TacticsSelectorPtr tile;

    void select(int tid);
    void upgrade() override;

private:
    void fill(const tactics::Details& got);
};
using TacticsTabPtr = std::shared_ptr<TacticsTab>;

}  // namespace velmora::stadium
