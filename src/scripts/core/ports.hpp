#pragma once
// What the match simulation waits on or tells, behind small interfaces: the
// match flow it reports to, the footballers' animations, the cut-ins, the
// effects, the in-match display, the skill prompt, the report of the result,
// the card names, the sound cues and the music. Each port the match waits on
// ends by a timer of its length (core/headlessPorts); the drawn ports build
// on the same timers, so that a drawn match plays the headless trace.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/Value.hpp"

namespace velmora::match {

class Role;

using Done = std::function<void()>;

// The match flow as the ball, the teams and the footballers see it.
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
    // The clock's text now, as the display shows it.
    virtual std::string clockText() const;

    // One more shot in flight.
    virtual void addSpecialRecord() {}
    virtual bool isEnded() const { return false; }
    virtual bool isPrepareSecondHalf() const { return false; }
    // `role` fouled a footballer standing in the foul zone `areaid`.
    virtual void foul(Role&, int /*areaid*/) {}
    // A goal kick against the team on `side`.
    virtual void goalKick(int /*side*/) {}
    virtual void changeToSecondHalf() {}
    // The shot just struck: what a goal it brings is caused by ("steered",
    // "rolled", "unsaved" for one decided as no goal, "skill").
    virtual void noteShot(const std::string& /*cause*/) {}
};

// How the footballers' actions play. A looping action runs until the next
// one; a one-shot action calls `done` once, at its end, unless another action
// of the same footballer replaces it first.
class AnimationPort {
public:
    virtual ~AnimationPort() = default;
    virtual void loop(Role& role, const std::string& action) = 0;
    virtual void playOnce(Role& role, const std::string& action, Done done) = 0;
};

// The cut-in player. Full-screen cut-ins share one slot: one started while
// another plays ends the one before, whose completion runs at that moment,
// so that every completion runs exactly once. Passive cut-ins play beside it.
class CutInPort {
public:
    struct GoalArgs {
        int leftScore = 0, rightScore = 0;  // both sides' goals before this goal
    };
    struct EndArgs {
        std::string leftName;  // the player's team
        int leftScore = 0;
        std::string rightName;
        int rightScore = 0;
    };
    virtual ~CutInPort() = default;
    // Set pieces, kick-off and half time; on the scene's root agent.
    virtual void cutScenes(const std::string& name, Done done) = 0;
    // "leftgoal" or "rightgoal", with the scorer's card type id when he has one.
    virtual void goal(const std::string& name, GoalArgs args, std::optional<std::int64_t> scorerCard, Done done) = 0;
    // "win" or "loss".
    virtual void battleEnd(const std::string& name, EndArgs args, Done done) = 0;
    virtual void activeSkill(const std::string& name, Done done) = 0;
    // Over the footballer, on the scene's base agent; pauses nothing.
    virtual void passiveSkills(Role& role, int skillId, Done done) = 0;
};

// The caption a passive skill's cut-in shows ("save" for 10002, "volley"
// 10003, "marsellesa" 10006, "steal" 10007); none for any other skill.
const char* passiveCutIn(int skillId);

// Sprite effects played on a footballer ("ingame_effect_light",
// "shooting_spotlight"), on the scene's root agent.
class EffectPort {
public:
    virtual ~EffectPort() = default;
    virtual void play(Role& role, const std::string& effect, Done done) = 0;
};

// The in-match display as the match and the scene use it.
class DisplayPort {
public:
    virtual ~DisplayPort() = default;
    virtual void setTeamName(int side, const std::string& name) = 0;
    virtual void setTeamScore(int side, int goals) = 0;
    virtual void setMatchTime(const std::string& text) = 0;
    virtual void secondHalf() = 0;
    virtual void hide() = 0;
    virtual void showSkip(bool shown) = 0;
    // The white flash: `atWhite` at full white (0.3 s), `faded` once it has faded (0.6 s).
    virtual void highLight(Done atWhite, Done faded) = 0;
};

// The active-skill button: exactly one of the two runs, `tapped` for a tap
// within 2 s, `timedOut` after 2 s without one.
class SkillPromptPort {
public:
    virtual ~SkillPromptPort() = default;
    virtual void prompt(int skill, Done tapped, Done timedOut) = 0;
};

// The report of a campaign or activity-stage match. `done` runs exactly once:
// with the reply's `retval`, or nil when the report got no reply (no
// connection, an error the error table handles) or a reply with an error.
class ReportPort {
public:
    virtual ~ReportPort() = default;
    virtual void send(const std::string& cmd, std::function<void(const engine::Value& retval)> done) = 0;
};

// The name of the card prototype of a card type id, when there is one.
using CardNames = std::function<std::optional<std::string>(std::int64_t id)>;
// Plays a named sound cue.
using SoundCues = std::function<void(const std::string& cue)>;

// How the headless skill prompt answers: never (the 2 s run out, as for an
// untouched button), always (a tap at once), or a tap after `tapAt` seconds.
struct SkillPolicy {
    enum Kind { Never, Always, TapAt };
    Kind kind = Never;
    double tapAt = 0;
    static SkillPolicy never() { return {}; }
    static SkillPolicy always() { return {Always, 0}; }
    static SkillPolicy tapAfter(double seconds) { return {TapAt, seconds}; }
};

}  // namespace velmora::match
