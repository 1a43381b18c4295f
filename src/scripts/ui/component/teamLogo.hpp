#pragma once
// The account's team logo as a picture under a node (the hub's top bar, the
// level-up popup): the logo table's image of the account's logo number.

#include <optional>

#include "engine/Node.hpp"

namespace velmora::component {

// Adds the logo of `resId` under the parent at the scale; null (nothing
// added) for a resId that is no logo index or a picture that cannot load.
engine::Node::Ptr addTeamLogo(const engine::Node::Ptr& parent, std::optional<long long> resId, double scale = 1);

}  // namespace velmora::component
