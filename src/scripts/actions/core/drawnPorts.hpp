#pragma once
// The match's drawn cut-in player, shot effects and skill prompt: its ports
// over battleAction, shotEffects and the skill button. Each ends by the same
// timer, on the same agent, as its headless twin, so a drawn match plays the
// headless trace. The scene tells them where each footballer is drawn.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "scripts/core/ports.hpp"
#include "scripts/ui/skillui.hpp"

namespace velmora::drawnPorts {

// The node of a footballer's display: his sprite, or his passive-skill anchor.
using NodeOf = std::function<engine::Node::Ptr(const match::Role&)>;

// Full-screen cut-ins on the scene's root agent, passive ones over the
// footballer's anchor on its base agent.
class DrawnCutIns : public match::CutInPort {
public:
    DrawnCutIns(const engine::Agent::Ptr& rootAgent, const engine::Agent::Ptr& baseAgent, NodeOf anchorOf)
        : rootAgent_(rootAgent), baseAgent_(baseAgent), anchorOf_(std::move(anchorOf)) {}
    void cutScenes(const std::string& name, match::Done done) override;
    void goal(const std::string& name, GoalArgs args, std::optional<std::int64_t> scorerCard,
              match::Done done) override;
    void battleEnd(const std::string& name, EndArgs args, match::Done done) override;
    void activeSkill(const std::string& name, match::Done done) override;
    void passiveSkills(match::Role& role, int skillId, match::Done done) override;

private:
    std::weak_ptr<engine::Agent> rootAgent_, baseAgent_;
    NodeOf anchorOf_;
};

// The skill light and the spotlight on the footballer's sprite, on the root agent.
class DrawnEffects : public match::EffectPort {
public:
    DrawnEffects(const engine::Agent::Ptr& rootAgent, NodeOf spriteOf)
        : rootAgent_(rootAgent), spriteOf_(std::move(spriteOf)) {}
    void play(match::Role& role, const std::string& effect, match::Done done) override;

private:
    std::weak_ptr<engine::Agent> rootAgent_;
    NodeOf spriteOf_;
};

// A new skill button under the display's button node for every prompt, on the root agent.
class ButtonPrompt : public match::SkillPromptPort {
public:
    ButtonPrompt(const engine::Agent::Ptr& rootAgent, const engine::Node::Ptr& buttonPos)
        : rootAgent_(rootAgent), buttonPos_(buttonPos) {}
    void prompt(int skill, match::Done tapped, match::Done timedOut) override;
    // The button of the latest prompt.
    const skillui::Button::Ptr& button() const { return button_; }

private:
    std::weak_ptr<engine::Agent> rootAgent_;
    std::weak_ptr<engine::Node> buttonPos_;
    skillui::Button::Ptr button_;
};

}  // namespace velmora::drawnPorts
