#pragma once
// The gold counter of a screen's header (class "goldShow",
// "res://res/ui/Resources/universal_gold.ccb"): the club's gold in
// `font_universalgold_gold` and a "+" button that, for now, only logs.

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::component {

inline constexpr const char* kGoldClass = "goldShow";
inline constexpr const char* kGoldLayout = "res://res/ui/Resources/universal_gold.ccb";

class goldShow : public LayoutRow {
public:
    // `new`: the agent and the holder the layout goes under.
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& holder);
    void setGold(double amount);
    // Wires "+": a tap writes a console line and changes nothing.
    void addListener();
    // The amount as drawn ("" before setGold).
    std::string gold() const { return textOf("font_universalgold_gold"); }
};
using GoldShowPtr = std::shared_ptr<goldShow>;

GoldShowPtr createGoldShow(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& holder);

}  // namespace velmora::component
