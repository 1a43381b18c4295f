/*
 * Forwards the match's cut-in, effect and prompt requests to the code that draws them, turning a
 * scorer's card id into its prototype and a footballer into the node he is drawn on. The agents
 * and the button's node are held weakly, so every call locks them anew: the cut-ins and effects
 * pass on a null pointer once one is gone, while the prompt checks for that itself.
 */
#include "scripts/actions/core/drawnPorts.hpp"

#include "engine/Log.hpp"
#include "scripts/actions/core/battleAction.hpp"
#include "scripts/actions/core/shotEffects.hpp"
#include "scripts/core/headlessPorts.hpp"
#include "scripts/logic/initCardPrototype.hpp"

namespace velmora::drawnPorts {

void DrawnCutIns::cutScenes(const std::string& name, match::Done done) {
    battleAction::cutScenes(rootAgent_.lock(), name, std::move(done));
}

void DrawnCutIns::goal(const std::string& name, GoalArgs args, std::optional<std::int64_t> scorerCard,
                       match::Done done) {
    // A goal without a scorer's card id passes a null prototype, and the banner then shows no
    // card.
    initCardPrototype::Ptr shooter = scorerCard ? initCardPrototype::find(*scorerCard) : nullptr;
    battleAction::goal(rootAgent_.lock(), name, args, shooter, std::move(done));
}

void DrawnCutIns::battleEnd(const std::string& name, EndArgs args, match::Done done) {
    battleAction::battleEnd(rootAgent_.lock(), name, std::move(args), std::move(done));
}

void DrawnCutIns::activeSkill(const std::string& name, match::Done done) {
    battleAction::activeSkill(rootAgent_.lock(), name, std::move(done));
}

void DrawnCutIns::passiveSkills(match::Role& role, int skillId, match::Done done) {
    // The lookup is tested first because calling an empty std::function throws; without one the
    // anchor is simply null.
    battleAction::passiveSkills(baseAgent_.lock(), anchorOf_ ? anchorOf_(role) : nullptr, skillId, std::move(done));
}

void DrawnEffects::play(match::Role& role, const std::string& effect, match::Done done) {
    shotEffects::play(rootAgent_.lock(), spriteOf_ ? spriteOf_(role) : nullptr, effect, std::move(done));
}

void ButtonPrompt::prompt(int skill, match::Done tapped, match::Done timedOut) {
    auto root = rootAgent_.lock();
    auto father = buttonPos_.lock();
    // With the root agent gone there is nothing to time the answer on, so neither callback runs.
    if (!root || root->removed()) return;
    if (!father) {
        // Without the display's node the prompt still answers on time, as an untouched button does.
        engine::log::print("skill prompt: no node to build the button under");
        root->timeout(match::PolicyPrompt::kWindow, std::move(timedOut));
        return;
    }
    button_ = skillui::Button::createButton(root, father, std::move(tapped), std::move(timedOut), skill);
    button_->heart();
}

}  // namespace velmora::drawnPorts
