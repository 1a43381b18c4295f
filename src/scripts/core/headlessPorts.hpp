#pragma once
// The ports of a match without a display: each ends by a timer of its length
// on the agent the match plays it on, the same timers the drawn ports end by.
// They can write down what they were asked, for tests.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "scripts/core/ports.hpp"
#include "scripts/core/tables.hpp"

namespace velmora::match {

// Ends each one-shot action after its length in the action table, by a timer
// on the match's base agent. A footballer's next action, looping or not,
// replaces the one before, whose end then never comes.
class TimedAnimations : public AnimationPort {
public:
    TimedAnimations(const engine::Agent::Ptr& baseAgent, RoleActions actions)
        : baseAgent_(baseAgent), actions_(std::move(actions)) {}
    void loop(Role& role, const std::string& action) override;
    void playOnce(Role& role, const std::string& action, Done done) override;

private:
    void replace(Role& role);
    std::weak_ptr<engine::Agent> baseAgent_;
    RoleActions actions_;
    std::map<const Role*, engine::TimerId> pending_;
};

// The one slot of full-screen cut-ins, ended by timers: a cut-in started
// while another waits ends the one before, whose completion runs at that
// moment (and may itself start another, which ends too), so that every
// completion runs exactly once. A completion whose agent is gone never runs.
class TimedSlot {
public:
    TimedSlot() = default;
    TimedSlot(const TimedSlot&) = delete;
    TimedSlot& operator=(const TimedSlot&) = delete;
    ~TimedSlot();
    void start(const engine::Agent::Ptr& agent, double seconds, Done done);
    // Ends the waiting cut-in now, running its completion.
    void end();
    bool waiting() const { return timer_ != 0; }

private:
    std::weak_ptr<engine::Agent> agent_;
    engine::TimerId timer_ = 0;
    Done done_;
    std::uint64_t serial_ = 0;
};

// Cut-ins by their lengths: full-screen ones on the root agent in one slot,
// passive ones on the base agent.
class TimedCutIns : public CutInPort {
public:
    TimedCutIns(const engine::Agent::Ptr& rootAgent, const engine::Agent::Ptr& baseAgent, CutInLengths lengths)
        : rootAgent_(rootAgent), baseAgent_(baseAgent), lengths_(std::move(lengths)) {}
    void cutScenes(const std::string& name, Done done) override;
    void goal(const std::string& name, GoalArgs args, std::optional<std::int64_t> scorerCard, Done done) override;
    void battleEnd(const std::string& name, EndArgs args, Done done) override;
    void activeSkill(const std::string& name, Done done) override;
    void passiveSkills(Role& role, int skillId, Done done) override;

    // Every cut-in started, as "operation name", when recording.
    std::vector<std::string> played;
    bool recording = true;

protected:
    // Ends the cut-in in the slot, then plays `name` of `operation` in it.
    void full(const std::string& operation, const std::string& name, Done done);

private:
    std::weak_ptr<engine::Agent> rootAgent_, baseAgent_;
    CutInLengths lengths_;
    TimedSlot slot_;
};

// Effects by their lengths, on the root agent.
class TimedEffects : public EffectPort {
public:
    TimedEffects(const engine::Agent::Ptr& rootAgent, CutInLengths lengths)
        : rootAgent_(rootAgent), lengths_(std::move(lengths)) {}
    void play(Role& role, const std::string& effect, Done done) override;

private:
    std::weak_ptr<engine::Agent> rootAgent_;
    CutInLengths lengths_;
};

// The in-match display without a screen: keeps what it shows; the white
// flash by its two timers on the root agent.
class HeadlessDisplay : public DisplayPort {
public:
    explicit HeadlessDisplay(const engine::Agent::Ptr& rootAgent) : rootAgent_(rootAgent) {}
    void setTeamName(int side, const std::string& name) override { names[side == 2] = name; }
    void setTeamScore(int side, int goals) override { scores[side == 2] = goals; }
    void setMatchTime(const std::string& text) override { time = text; }
    void secondHalf() override { isSecondHalf = true; }
    void hide() override { hidden = true; }
    void showSkip(bool shown) override { skipShown = shown; }
    void highLight(Done atWhite, Done faded) override;

    std::string names[2];  // left, right
    int scores[2] = {0, 0};
    std::string time;
    bool isSecondHalf = false, hidden = false, skipShown = true;
    int flashes = 0;

private:
    std::weak_ptr<engine::Agent> rootAgent_;
};

// The skill button answered by a policy, on the root agent.
class PolicyPrompt : public SkillPromptPort {
public:
    static constexpr double kWindow = 2;
    PolicyPrompt(const engine::Agent::Ptr& rootAgent, SkillPolicy policy) : rootAgent_(rootAgent), policy_(policy) {}
    void prompt(int skill, Done tapped, Done timedOut) override;
    int prompts = 0, taps = 0;

private:
    std::weak_ptr<engine::Agent> rootAgent_;
    SkillPolicy policy_;
};

// A report that gets no reply, as without a connection.
class UnansweredReport : public ReportPort {
public:
    void send(const std::string& cmd, std::function<void(const engine::Value&)> done) override {
        sent.push_back(cmd);
        done(engine::Value());
    }
    std::vector<std::string> sent;
};

}  // namespace velmora::match
