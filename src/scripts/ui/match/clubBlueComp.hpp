#pragma once
// A stage card of the activity challenges (class "clubBlueComp"): the stage's
// energy cost, formation and strength, the opponent's eleven name plates,
// the tries of today as "n/3", the tinted start panel and the colour frame of
// its place on the stack. Even places are drawn mirrored. Kind 2 is the club
// challenge's card, kind 1 (also when none is given) the national team's.
//
// The "+" beside the tries asks "确认增加挑战次数吗？" (the price 50 in
// crystals); its confirm only closes the dialog: nothing is bought.

#include <functional>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/match/activityStages.hpp"

namespace velmora::clubBlueComp {

inline constexpr const char* kClassName = "clubBlueComp";
inline constexpr const char* kLayout = "res://res/ui/Resources/match_country_selection.ccb";
inline constexpr const char* kPlateLayout = "res://res/ui/Resources/universal_rolename_selection.ccb";
inline constexpr const char* kStartButton = "bt_frameclub_button";
inline constexpr const char* kIncreaseText = "确认增加挑战次数吗？";
inline constexpr int kClubKind = 2, kCountryKind = 1;

// The tint of `bg_frameclub_button` (of 255) and the colour of the frame, by place 1 to 5.
struct Look {
    unsigned char r, g, b;
    const char* colour;
};
Look lookOf(int position);

class ClubBlueComp : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    activityStages::Stage args;  // the stage record
    int flag = 1;                // the place on the stack
    int kind = kCountryKind;
    long long times = 0;
    gameui::WidgetPtr rootNode;
    // The eleven name plates, in the record's order.
    std::vector<std::shared_ptr<component::MemberWidget>> plates;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int position,
              const activityStages::Stage& stage, int kind);
    void setChallengeTime(long long n);
    // A tap on the start button plays the press effect on the card, then calls back with it.
    void addMenuListener(std::function<void(const std::shared_ptr<ClubBlueComp>&)> callback);
    void showStart(bool on) { showMember(kStartButton, on); }
};
using CardPtr = std::shared_ptr<ClubBlueComp>;

CardPtr create(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int position,
               const activityStages::Stage& stage, int kind = kCountryKind);

}  // namespace velmora::clubBlueComp
