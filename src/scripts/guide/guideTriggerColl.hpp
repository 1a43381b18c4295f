#pragma once
// The tutorial's triggers ("ui.guide.guideTriggerColl"): a guide starts when
// its prerequisite is done and it is not, by the account's completion map.

#include <optional>
#include <set>

#include "engine/Value.hpp"

namespace velmora::guideTriggerColl {

// Asks for the completion map (held, or fetched first) and, when the
// prerequisite (0 for none) is in it and the guide is not, starts the guide
// on the session's agent. An error reply starts nothing, and so does a call
// without a prerequisite.
void guideTrigger(long long guideId, std::optional<long long> prerequisiteId);

// The completion map read at the edge: keys as numbers (texts of digits
// too), an entry whose value is false or null counts as absent.
std::set<long long> doneGuides(const engine::Value& map);

}  // namespace velmora::guideTriggerColl
