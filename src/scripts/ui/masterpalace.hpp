#pragma once
// The master palace "ui.masterpalace" (screen "masterpalace"), which the main
// screen's master button does not open: eight fixed footballer types as big
// tiles, each with a made-up fame, and the big tile itself (module and
// class "createBigRole"; the registry's "CreateBigRole" stays the live card
// picture of the shared widgets).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::masterpalace {

inline constexpr const char* kModule = "ui.masterpalace";
inline constexpr const char* kLayout = "res://res/ui/Resources/masterpalace.ccb";
inline constexpr const char* kTileClass = "createBigRole";
inline constexpr const char* kTileLayout = "res://res/ui/Resources/universal_role_formation.ccb";
inline constexpr std::int64_t kTypes[] = {5310002, 5410002, 5320001, 5240001, 4110009, 5410001, 4120020, 5220002};
inline constexpr double kTileGapX = 230, kTileGapY = 348, kCardScale = 0.6;
inline constexpr int kPerRow = 4;
inline constexpr long long kFameMin = 50, kFameMax = 200;

// The big tile: the card picture, fame of 240, its background by number and the line badge.
class BigRoleTile : public component::LayoutRow {
public:
    int number = 0;
    engine::Value record;
    std::function<void()> callback;
    void init(const engine::Agent::Ptr& agent, int k, const gameui::WidgetPtr& parent, double x, double y,
              const engine::Value& record, std::function<void()> callback);
};
using TilePtr = std::shared_ptr<BigRoleTile>;
// `new` through the class registry.
TilePtr createBigRole(const engine::Agent::Ptr& agent, int k, const gameui::WidgetPtr& parent, double x, double y,
                      const engine::Value& record, std::function<void()> callback = {});

class PalaceScreen : public component::StageScreen {
public:
    std::vector<engine::Value> records;  // the shown types, each with its fame
    std::vector<TilePtr> tiles;
    gameui::ScrollView::Ptr scroll;
    static std::shared_ptr<PalaceScreen> make(const engine::Agent::Ptr& agent);
};

std::shared_ptr<PalaceScreen> current();

}  // namespace velmora::masterpalace
