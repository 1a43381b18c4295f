#pragma once
// What the match simulation waits on or tells, behind small interfaces: the
// match flow it reports to, the footballers' animations, the card names and
// the sound cues. The headless match plugs in its own; the match scene plugs
// in the drawn ones.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/Agent.hpp"
#include "scripts/core/tables.hpp"

namespace velmora::match {

class Role;

// The match flow as the ball and the teams see it.
class MatchLink {
public:
    virtual ~MatchLink() = default;
    // A goal for the team on `side` (1 or 2).
    virtual void goal(int side) = 0;
    // The ball left the pitch at (x, y).
    virtual void outField(double x, double y) = 0;
    // No shot is in flight any more.
    virtual void clearSpeaialRecord() = 0;
    // The match clock in clock units.
    virtual double time() const = 0;
    // Goals of the team on side 1 and on side 2.
    virtual std::pair<int, int> getScore() const = 0;
};

// How the footballers' actions play. A looping action runs until the next
// one; a one-shot action calls `done` once, at its end.
class AnimationPort {
public:
    virtual ~AnimationPort() = default;
    virtual void loop(Role& role, const std::string& action) = 0;
    virtual void playOnce(Role& role, const std::string& action, std::function<void()> done) = 0;
};

// Ends each one-shot action after its length in the action table, by a timer
// on the match's base agent. The drawn animations build on it, so that a drawn
// match ends its actions on the same steps as a headless one.
class TimedAnimations : public AnimationPort {
public:
    TimedAnimations(const engine::Agent::Ptr& baseAgent, RoleActions actions)
        : baseAgent_(baseAgent), actions_(std::move(actions)) {}
    void loop(Role&, const std::string&) override {}
    void playOnce(Role& role, const std::string& action, std::function<void()> done) override;

private:
    std::weak_ptr<engine::Agent> baseAgent_;
    RoleActions actions_;
};

// The name of the card prototype of a card type id, when there is one.
using CardNames = std::function<std::optional<std::string>(std::int64_t id)>;
// Plays a named sound cue.
using SoundCues = std::function<void(const std::string& cue)>;

}  // namespace velmora::match
