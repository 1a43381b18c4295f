#pragma once
// The active-skill button of the skill prompt: a round button with the
// skill's icon over its charge ring, built under a node of the in-match
// display for one prompt and never reused. `heart` enables it, pulses it and
// gives the player 2 s: a tap in time runs onSuccess, the time running out
// onFailed, exactly one of the two per prompt, also when a tap and the time-out
// fall in one frame. It runs on the scene's root agent, so it pulses and
// counts while play is paused; its time-out is the headless prompt's timer,
// so an untouched button answers in the same step. A mouse click is a tap.

#include <functional>
#include <memory>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/transition.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "kilnplugins/wheelProgress.hpp"

namespace velmora::skillui {

inline constexpr const char* kSheet = "res://res/ingame/battle_skill.plist";
inline constexpr const char* kWheel = "res://res/ingame/battle_skill_cd.png";
inline constexpr double kWheelTexture = 132;
inline constexpr double kHitRadius = 66;
inline constexpr double kPulseScale = 0.8;
inline constexpr double kPulseStep = 0.2;  // seconds to 0.8, and as long back to 1

using Done = std::function<void()>;

class Button : public std::enable_shared_from_this<Button> {
public:
    using Ptr = std::shared_ptr<Button>;

    // Builds the button of skill 1, 2 or 3 under `father` on `agent`, shown,
    // disabled and not pulsing. A picture its sheet lacks is logged and left out.
    static Ptr createButton(const engine::Agent::Ptr& agent, const engine::Node::Ptr& father, Done onSuccess,
                            Done onFailed, int skill);

    // The prompt: enabled, pulsing, and 2 s on the clock.
    void heart();
    void setEnabled(bool flag) { enabled = flag; }
    void show();
    void hide();
    void setPosition(double x, double y);
    // The charge ring, 0 to 1.
    void setValue(double value);
    void cancelHandler();
    void cancelFailedHandler();

    engine::Agent::Ptr rtAgent;
    engine::Node::Ptr fatherNode;
    Done onSuccess, onFailed;
    int skill = 1;
    bool enabled = false;
    engine::Node::Ptr root;
    engine::Node::Ptr wheelNode;
    std::shared_ptr<WheelProgress> wheel;
    ui::NodePtr uinode;  // on the background, with the hit circle
    transition::TransitionPtr handler;
    engine::TimerId failedHandler = 0;

private:
    Button() = default;
    void build();
    void pulse();
    void tapped();
    void timedOut();
};

}  // namespace velmora::skillui
