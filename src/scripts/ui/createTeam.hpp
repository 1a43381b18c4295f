#pragma once
// The earlier new-team stub "ui.createTeam", over the team creation's
// layout. No screen name leads to it ("createTeam" opens the live team
// creation), so nothing opens it. Close hides it; enter has the director
// load the main screen at once, creating no team and running none of the
// start-up queries. Its scope keeps the folder (`uiCreateTeam`). No root
// widget.

#include <memory>

#include "engine/Agent.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::uiCreateTeam {

inline constexpr const char* kModule = "ui.createTeam";
inline constexpr const char* kMainScreen = "ui.mainui";

class Stub : public component::StageScreen {
public:
    static std::shared_ptr<Stub> make(const engine::Agent::Ptr& agent);
};

}  // namespace velmora::uiCreateTeam
