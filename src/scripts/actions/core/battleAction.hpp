#pragma once
// The match's cut-ins: the set-piece banners, the goal banner with the
// scorer's card and the score change, the end panel, the active-skill shots
// and the passive-skill captions over a footballer. Each builds its layout
// document, plays one action of a fresh copy of its timeline over it and
// completes after its length in the cut-in table ("settings.AI.cutins") on
// the agent it is given, never at the timeline's own end: so a drawn match
// waits exactly as long as a headless one, and a cut-in whose timeline or
// layout is broken (logged with the file and the member) still completes.
//
// Full-screen cut-ins share one slot: starting one removes the layout and the
// player of the one before and ends it, running its completion then, once
// (the match loses no goal to a half-time banner). The layout stays shown
// after its action until the next cut-in replaces it. Passive captions each
// have their own layout and player under the footballer, removed at their end.

#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/action.hpp"
#include "scripts/core/ports.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::battleAction {

using Done = std::function<void()>;

inline constexpr const char* kLayoutFolder = "res://res/ui/Resources/";
inline constexpr const char* kTimelineFolder = "settings.actions.";

// One row of the cut-in table: the operation and the name its callers pass,
// the layout under kLayoutFolder, the timeline under kTimelineFolder, the
// action played and the sound cue ("" for none).
struct Row {
    const char* operation;
    const char* name;
    const char* layout;
    const char* timeline;
    const char* action;
    const char* cue;
};
const std::vector<Row>& rows();
// The row of an operation's name; a name the table lacks fails its check.
const Row& rowOf(const std::string& operation, const std::string& name);
// The caption of a passive skill id ("save", "volley", "marsellesa", "steal"); fails for any other id.
const char* passiveName(int skillId);

// Set pieces, the kick-off and half time.
void cutScenes(const engine::Agent::Ptr& agent, const std::string& name, Done done = {});
// "leftgoal" or "rightgoal" with both sides' goals before this goal; the
// scorer's card is drawn from the prototype's picture id alone, none without one.
void goal(const engine::Agent::Ptr& agent, const std::string& name, match::CutInPort::GoalArgs args,
          initCardPrototype::Ptr shooterData, Done done = {});
// "win" or "loss"; the team names in the 18-pixel system font. Its completion
// hides the panel before it calls back.
void battleEnd(const engine::Agent::Ptr& agent, const std::string& name, match::CutInPort::EndArgs args,
               Done done = {});
// "turn", "arc", "boom", "sliding" or "elevator".
void activeSkill(const engine::Agent::Ptr& agent, const std::string& name, Done done = {});
// The caption of a passive skill 30 units above the footballer's effect node,
// moving with it; pauses nothing, and several may play at once.
void passiveSkills(const engine::Agent::Ptr& agent, const engine::Node::Ptr& effectNode, int skillId, Done done = {});

// What the full-screen slot holds (for tests and the benchmark): the row,
// the layout (empty when it could not be built) and the player (none when
// the timeline could not be played).
struct Shown {
    const Row* row = nullptr;
    component::PopupLayout layout;
    Action::Ptr player;
};
const Shown& current();

}  // namespace velmora::battleAction
