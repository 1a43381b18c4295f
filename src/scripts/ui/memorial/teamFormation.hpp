#pragma once
// The line-up view "ui.memorial.teamFormation" (screen "teamFormation"): a
// team picked in the ranking on the small pitch (formationPosComp in its
// other teams' mode), its heads entering as the pitch is drawn. Hiding it
// removes the pitch and lets go of the small card portraits that none of the
// player's own cards of quality above 3 shows.

#include <memory>

#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/component/formationPosComp.hpp"

namespace velmora::teamFormation {

inline constexpr const char* kModule = "ui.memorial.teamFormation";
inline constexpr const char* kLayout = "res://res/ui/Resources/rank_team_info.ccb";

class TeamFormationScreen : public component::StageScreen {
public:
    engine::Node::Ptr holder;
    component::PitchPtr pitch;

    static std::shared_ptr<TeamFormationScreen> make(const engine::Agent::Ptr& agent);

protected:
    // (team record: `formId` or `formationID`, `roles`)
    void onShow(const engine::Values& args) override;
    void onClose() override;

private:
    void removePitch();
};

std::shared_ptr<TeamFormationScreen> current();

}  // namespace velmora::teamFormation
