#pragma once
// The squad screen "ui.managecenter.teamMember" (screen "teamMembers"): the
// owned footballer cards, line-up first, 14 to a page through the card
// pager; the detail panel shows the last card picked; several cards are
// picked and sold at once, never one of the line-up. A page the pager
// builds again marks the tiles of cards still picked, so what is sold is
// what shows as picked.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/component/footballerInfoSelect.hpp"

namespace velmora::teamMember {

inline constexpr const char* kModule = "ui.managecenter.teamMember";
inline constexpr const char* kLayout = "res://res/ui/Resources/team_role.ccb";
inline constexpr const char* kLineUpRefused = "有球员为已上场球员,不可出售！";
inline constexpr const char* kSeniorQuestion = "有球员为高级球员,是否出售？";
inline constexpr const char* kPlainQuestion = "是否出售选中卡牌？";
inline constexpr int kPerPage = 14, kRows = 2;
inline constexpr double kCellW = 133, kCellH = 170, kPageW = 950, kViewW = 935, kViewH = 360;

// The sum of the cards' sell prices.
double sellPrice(const std::vector<cards::CardPtr>& cards);
// Quality above 3.
bool isSenior(const Card& card);

class TeamMemberScreen : public component::StageScreen, public std::enable_shared_from_this<TeamMemberScreen> {
public:
    std::vector<cards::CardPtr> selection;  // one per uuid, in the order picked
    component::InfoSelectPtr panel;
    engine::Node::Ptr strip;  // the moving page strip
    ui::NodePtr pager;
    component::FootballerCardPage::PageTiles pages;  // as the pager last reported them

    static std::shared_ptr<TeamMemberScreen> make(const engine::Agent::Ptr& agent);
    // Reads and orders the cards, lays out the pages and makes an empty panel.
    void build();
    // A tile's report: its card and whether it is now picked.
    void picked(const cards::CardPtr& card, bool selected);
    // The panel's sell button.
    void sell();
    bool isPicked(std::int64_t uuid) const;
    // The tile of a card on a built page; null when none.
    component::FootballerCardPtr tileOf(std::int64_t uuid) const;
    std::string pageText() const;

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override;

private:
    void clear();
};

std::shared_ptr<TeamMemberScreen> current();

}  // namespace velmora::teamMember
