#pragma once
// The stadium's footballers tab: the owned footballers, line-up first, 12
// to a page in 3 rows through the card pager; the chosen footballer's
// passive skills as rows in ascending skill id; a tap on a skill row opens
// its mini-game on the tab's child agent with the footballer's card. A
// refresh of the chosen footballer's card (the end panel of every game asks
// for one) rebuilds the skill rows. A skill without a game shows its row
// without an icon and opens nothing.
//
// Hooks: "guidestadiumCallback" (waits for the first card of the first
// page), "guideoneSelectionCallback" (registered at every card tap; waits
// for the first skill row), "stoprtAgent" and "resumeAgent" (the games'
// agent), "guideStadiumDisableUinode" (the pager's touch off).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/CreateStadiumSelection.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::stadium {

inline constexpr int kPerPage = 12, kPageRows = 3;
inline constexpr double kCellW = 133, kCellH = 170, kPageW = 532;
inline constexpr funcs::CutRect kCardRect{2, 0, 530, 515};

// The skills that have a mini-game: skill id, the row's icon index, the game's screen name.
struct SkillGame {
    std::int64_t sid;
    int icon;
    const char* screen;
};
const std::vector<SkillGame>& skillGames();
// The game of a skill; null for a skill without one.
const SkillGame* gameOf(std::int64_t sid);

// The pager's tiles of both stadiums: each shows the selected mark when its
// card is `chosen()` (0 for none), the on-pitch mark when asked, and hands
// every tap to `tapped` (each tap selects; none unselects).
component::FootballerCardPage::TileMaker selectingTiles(const engine::Agent::Ptr& agent,
                                                        std::function<std::int64_t()> chosen,
                                                        std::function<void(const cards::CardPtr&)> tapped,
                                                        bool pitchMark);

class RoleTab : public std::enable_shared_from_this<RoleTab> {
public:
    // (agent, layout, tab number 1, the card pager): the listeners it returns.
    static std::shared_ptr<RoleTab> make(const engine::Agent::Ptr& agent, const component::PopupLayout& layout,
                                         int tab);

    engine::Agent::Ptr agent, gamesAgent;  // the games run on gamesAgent, a child of agent
    component::PopupLayout layout;
    int tab = 1;
    cards::CardPtr selected;
    std::vector<component::StadiumRowPtr> skillRows;  // in ascending skill id
    gameui::ScrollView::Ptr skillView;
    ui::NodePtr pager;
    int skillBuilds = 0;  // how often the skill list was built

    // The card store's refresh event and the pager's card change (which nothing fires).
    void refreshCardInfo(const cards::CardPtr& card);
    void evChangeFootball();
    // A tap on a card tile, a tap on a skill row.
    void cardTapped(const cards::CardPtr& card);
    void skillTapped(const component::StadiumRowRecord& record);
    // The built tile of a card; null when its page is not built.
    component::FootballerCardPtr tileOf(std::int64_t uuid) const;
    // Takes the two listeners off and clears the pager's dots.
    void stop();

private:
    void build();
    void buildSkills(const cards::CardPtr& card);
    void removeSkills();
    void registerHooks();
    engine::ListenerId refreshId_ = 0, changeId_ = 0;
};
using RoleTabPtr = std::shared_ptr<RoleTab>;

}  // namespace velmora::stadium
