#pragma once
// The small pitch (class "formationPosComp"): the court layout
// "universal_court.ccb" with one footballer head per slot, placed by the
// formation's slot table. The management centre draws the player's line-up
// with it (heads with light circles, flag 1), the versus screen and the
// friend's team panel draw any team from its small-map entries (flag 3). It
// draws and animates only; the screen that uses it wires the heads' taps.
//
// Heads keep their slots: head n always stands in slot n (teamIcon[n - 1]),
// a slot whose card is not among the owned cards has no head (a null entry),
// and updataItemIcon(n, ...) changes that slot's head, so a missing card never
// shifts the later footballers. Each head places its own layout at its slot
// node's offset inside that node, so it shows at twice the slot table's
// coordinates from `frame_framecourt_role_content`.

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::component {

inline constexpr const char* kCourtLayout = "res://res/ui/Resources/universal_court.ccb";
inline constexpr const char* kCourtContent = "frame_framecourt_role_content";

class formationPosComp : public MemberWidget {
public:
    using SmallMap = std::vector<formation::SmallMapEntry>;
    using Data = std::variant<std::monostate, formation::LineUpPtr, SmallMap>;

    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr ccb;
    // By slot, slot 1 first; null where the slot has no head.
    std::vector<HeadPtr> teamIcon;
    Data data;
    std::vector<cards::CardPtr> mycards;
    int flag = 0;

    // Builds the court inside the host node at the host's own offset; no heads yet.
    // A court layout that cannot be read throws its LayoutError.
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, Data data,
              std::vector<cards::CardPtr> mycards, int flag);
    // `data` as a line-up: a head for each slot whose uuid is an owned card of
    // `mycards`; with flag 1 each gets its light circle.
    void createTeamHeadModelOne();
    // `data` as small-map entries: one head per entry at its place, no lookup.
    void createTeamHeadModelTwo();
    // The slot's head takes the card when it shows another uuid (a slot without
    // a head gets none); every head's selection background is hidden.
    void updataItemIcon(int slot, const cards::CardPtr& card);
    // Plays every head's entry at once; after the last one `first`, then
    // `second`, each once. Without heads both run at once, inside this call.
    void startAni(std::function<void()> first = {}, std::function<void()> second = {});
    // Takes the new line-up and builds its heads afresh.
    void changePosUpdata(formation::LineUpPtr lineUp);
    void remove();

    // The head of slot n (1 to 11); null for none.
    HeadPtr head(int slot) const;
    std::size_t headCount() const;

private:
    void clearHeads();
    HeadPtr placeHead(int slot, const match::CourtPos& pos, cards::CardPtr card);
    std::vector<engine::Node::Ptr> slotNodes_;
    // Bumped on every rebuild, so a started entry of earlier heads counts for nothing.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};
using PitchPtr = std::shared_ptr<formationPosComp>;

// `new` through the class registry.
PitchPtr createFormationPosComp(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host,
                                formationPosComp::Data data, std::vector<cards::CardPtr> mycards, int flag);

// The stand-in card a small-map entry's head draws: its name, picture id,
// quality and line, over a prototype of its own (no owned card is made).
cards::CardPtr entryCard(const formation::SmallMapEntry& entry);

}  // namespace velmora::component
