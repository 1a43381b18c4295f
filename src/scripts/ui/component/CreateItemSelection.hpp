#pragma once
// The warehouse's item cell "CreateItemSelection"
// ("res://res/ui/Resources/team_storage_selection.ccb"): name, amount,
// description and the icon from the item sheet, on a light blue plate.

#include <memory>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "scripts/logic/item.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::component {

inline constexpr const char* kItemRowClass = "CreateItemSelection";
inline constexpr const char* kItemRowLayout = "res://res/ui/Resources/team_storage_selection.ccb";
inline constexpr double kItemTextWidth = 110;

class CreateItemSelection : public LayoutRow {
public:
    item::Item data;
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent);
    void initInfo(const item::Item& item);
};
using ItemRowPtr = std::shared_ptr<CreateItemSelection>;

// `new` through the class registry.
ItemRowPtr newItemSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent);

}  // namespace velmora::component
