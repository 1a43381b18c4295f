#pragma once
// Screenshot sharing (the module table `winXiShare`): at fixed milestones a
// share button is offered; a tap saves the display as "data://screenshoot.png",
// shares it to the WeChat timeline and, when that worked, asks the server for
// the share reward and shows it. Only phone builds of the "QiHoo360" channel
// offer it; elsewhere nothing happens.

#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "scripts/ui/createShareSelection.hpp"

namespace velmora::createShowShare {

inline constexpr const char* kScreenshot = "data://screenshoot.png";
inline constexpr const char* kScreenshotName = "screenshoot.png";
inline constexpr const char* kSharingChannel = "QiHoo360";

// The values of a kind at which the button is offered; empty for an unknown kind.
const std::vector<long long>& milestones(const std::string& kind);

void shareBt(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const std::string& kind,
             long long value);

// The button offered last, while it is on screen; null otherwise.
std::shared_ptr<createShareSelection::ShareSelection> button();

}  // namespace velmora::createShowShare
