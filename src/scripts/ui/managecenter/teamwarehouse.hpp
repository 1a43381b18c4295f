#pragma once
// The warehouse "ui.managecenter.teamwarehouse" (screen "teamwarehouse"):
// every item held, seven a row, for viewing; items of amount 0 take no cell.
// It asks the server when it is built.

#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/logic/item.hpp"
#include "scripts/ui/component/CreateItemSelection.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::teamwarehouse {

inline constexpr const char* kModule = "ui.managecenter.teamwarehouse";
inline constexpr const char* kLayout = "res://res/ui/Resources/team_storage.ccb";

class TeamWarehouseScreen : public component::StageScreen, public std::enable_shared_from_this<TeamWarehouseScreen> {
public:
    gameui::ScrollView::Ptr scroll;
    std::vector<component::ItemRowPtr> rows;

    static std::shared_ptr<TeamWarehouseScreen> make(const engine::Agent::Ptr& agent);
    void buildGrid(const std::vector<item::Item>& items);
};

std::shared_ptr<TeamWarehouseScreen> current();

}  // namespace velmora::teamwarehouse
