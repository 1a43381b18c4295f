#pragma once
// The squad screen's detail panel "gameui.footballerInfoSelect"
// ("res://res/ui/Resources/team_role_selection.ccb"): the last card picked
// with its eighteen rows (nine attributes, level, nationality, line, fame,
// club, birthday, height, weight, skill), leadership, power, introduction,
// the icons of what it wears, and the sell and lock buttons. The lock
// button is never enabled.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::component {

inline constexpr const char* kInfoSelectClass = "gameui.footballerInfoSelect";
inline constexpr const char* kInfoSelectLayout = "res://res/ui/Resources/team_role_selection.ccb";
inline constexpr int kInfoRows = 18;
inline constexpr const char* kInfoTitle = "球员简介";
inline constexpr double kIntroductionWidth = 265;

// Row k (1 to 18): its label, and the card's value as the row shows it ("" for a row outside).
std::string infoLabel(int k);
std::string infoValue(const Card& card, int k);

class footballerInfoSelect : public LayoutRow {
public:
    cards::CardPtr card;
    FootballerCardPtr tile;                // built with the first card shown, then redrawn
    std::vector<EquipIconPtr> equipIcons;  // by slot, for the pieces the store holds

    // `new`: agent, parent widget, card or none.
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, cards::CardPtr card);
    void updataFootballInfo(cards::CardPtr card);
    // The sell button calls it, without arguments.
    void addListener(std::function<void()> callback);
    void setSellBtEnabled(bool flag = false);
    bool sellEnabled() const;
    bool lockEnabled() const;
    // Taps the sell button as a touch would (a disabled one does nothing).
    void pressSell();

private:
    std::function<void()> sell_;
};
using InfoSelectPtr = std::shared_ptr<footballerInfoSelect>;

// `new` through the class registry.
InfoSelectPtr newFootballerInfoSelect(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                                      cards::CardPtr card = nullptr);

}  // namespace velmora::component
