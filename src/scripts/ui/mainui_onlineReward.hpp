#pragma once
// The main screen's online gift ("ui.mainui_onlineReward"): a countdown to
// the next gift step of "res://settings/BetaTestAward.json", counted from the
// progress the server reports; at zero the gift button glows and can be
// claimed, and a claim shows the reward and counts toward the next step.
// After the last step the countdown stays hidden.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::mainui_onlineReward {

inline constexpr const char* kSteps = "res://settings/BetaTestAward.json";

// The online seconds each gift step needs, in order; empty (logged) for a bad file.
std::vector<double> giftSteps();

class OnlineReward {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;  // the main screen's, not owned

    // Asks the server where the gifts stand and counts down from there.
    void query();
    // What the gift button does.
    void claim();
    // Counts down from the seconds left to the next step.
    void start(long long seconds);

    // The seconds left, none while no countdown is set.
    std::optional<long long> secondsLeft() const { return seconds_; }
    bool counting() const { return timer_ != 0; }
    const effects::PlayPtr& glow() const { return glow_; }

    std::weak_ptr<OnlineReward> self;

private:
    void tick();
    void stop();
    void show(const char* member, bool on);
    void enableButton(bool on);

    std::vector<double> steps_;
    std::optional<long long> seconds_;
    engine::TimerId timer_ = 0;
    effects::PlayPtr glow_;
    bool steps_read_ = false;
};
using OnlineRewardPtr = std::shared_ptr<OnlineReward>;

// The module's top-level code: starts the first query on the main screen's agent.
OnlineRewardPtr run(const engine::Agent::Ptr& agent, const component::PopupLayout& layout);

}  // namespace velmora::mainui_onlineReward
