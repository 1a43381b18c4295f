#pragma once
// The lottery item tile "createOneLotterySelection", which no module uses
// (the daily lottery draws its prizes with the gift cell): the equipment
// icon on the lottery's own tile layout. Its class is registered under the
// module's name; the registry's "CreateLotterySelector" stays the shared
// equipment icon it is built on.

#include <optional>

#include "scripts/ui/component/CreateTopTips.hpp"

namespace velmora::lotterySelection {

inline constexpr const char* kClass = "createOneLotterySelection";
inline constexpr const char* kLayout = "res://res/ui/Resources/lottery_selection.ccb";

class OneLotterySelection : public component::CreateLotterySelector {};
using TilePtr = std::shared_ptr<OneLotterySelection>;

// `new`: (agent, parent, equipment record or none, x, y); without a record
// one of the first 24 of the equipment index at random.
TilePtr create(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
               std::optional<equip::Prototype> record = std::nullopt, double x = 0, double y = 0);
// The equipment types read when the module loaded, in index order.
const std::vector<equip::Prototype>& loadedTypes();

}  // namespace velmora::lotterySelection
