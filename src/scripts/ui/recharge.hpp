#pragma once
// The recharge list "ui.recharge" (screen "recharge"), which nothing opens:
// six made-up offers in two columns, and the offer tile (class
// "CreateRechargeSelection"). There is no purchase: a tile's tap does nothing.

#include <memory>
#include <optional>
#include <vector>

#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::recharge {

inline constexpr const char* kModule = "ui.recharge";
inline constexpr const char* kLayout = "res://res/ui/Resources/recharge.ccb";
inline constexpr const char* kTileClass = "CreateRechargeSelection";
inline constexpr const char* kTileLayout = "res://res/ui/Resources/recharge_selection.ccb";
inline constexpr int kTiles = 6;
inline constexpr double kGapX = 415, kGapY = 114, kListWidth = 830, kListHeight = 342;
// The recommended flags by index (`defaultArgs`).
inline constexpr int kDefaultArgs[kTiles] = {1, 1, 0, 0, 1, 1};

class CreateRechargeSelection : public component::LayoutRow {
public:
    int index = 0;
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int index);
    // The flags by index, the defaults when none are given.
    void initInfo(std::optional<std::vector<int>> flags = std::nullopt);
};
using TilePtr = std::shared_ptr<CreateRechargeSelection>;
TilePtr createRechargeSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int index);

class RechargeScreen : public component::StageScreen {
public:
    std::vector<TilePtr> tiles;
    gameui::ScrollView::Ptr scroll;
    static std::shared_ptr<RechargeScreen> make(const engine::Agent::Ptr& agent);
};

std::shared_ptr<RechargeScreen> current();

}  // namespace velmora::recharge
