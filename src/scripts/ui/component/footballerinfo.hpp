#pragma once
// The footballer property panel (class "footballerinfo",
// "res://res/ui/Resources/roleproperty.ccb"): one footballer's line badge,
// ten attributes, level and cap, fame, leadership, stars and worn
// equipment, with four buttons that open the equipment screen for him. Only
// the earlier position-change screen builds it.
//
// The four equipment buttons are wired once, when the panel is built; a new
// filling only changes the card they act on, so one tap opens the
// equipment screen once however often the panel was filled.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Node.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::component {

inline constexpr const char* kFootballerInfoClass = "footballerinfo";
inline constexpr const char* kFootballerInfoLayout = "res://res/ui/Resources/roleproperty.ccb";
inline constexpr const char* kSkillText = "精准射门";
inline constexpr double kEquipScale = 0.7;

class footballerinfo : public LayoutRow {
public:
    cards::CardPtr data;     // none for an empty panel
    std::int64_t index = 0;  // the card's uuid
    HeadPtr icon;
    // The equipment sprites shown, by slot 1 to 4 (null for an empty slot).
    std::vector<engine::Node::Ptr> equipSprites;
    // Fired by the panel's button with the card's uuid once addListener ran.
    engine::Dispatcher<std::int64_t> evChangPos;

    // `new`: agent, parent node, card or none, x, y.
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card, double x = 0,
              double y = 0);
    void setFootballerInfo(cards::CardPtr card);
    std::pair<double, double> getPosition() const;
    const gameui::WidgetPtr& getRootNode() const { return rootNode; }
    // The card icon's own events, under the same names.
    engine::Dispatcher<>& evChangForPos();
    engine::Dispatcher<>& evBtChange();
    // The panel's button fires evChangPos with the card's uuid.
    void addListener();
    // The panel's button opens "roledetail" with the card.
    void btSelectListener();
    // Taps the button of that name as a touch would; false when it has no listener.
    bool tap(const std::string& selector) const;

private:
    void fill();
    void clearEquips();
    void openEquipment() const;
};
using FootballerInfoPtr = std::shared_ptr<footballerinfo>;

// `new` through the class registry.
FootballerInfoPtr newFootballerInfo(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                                    cards::CardPtr card, double x = 0, double y = 0);

}  // namespace velmora::component
