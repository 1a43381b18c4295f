/*
 * Replaces drawn animations, cut-ins, effects and the skill button with agent timers whose lengths
 * come from tables or constants. A port call returns at once, and its completion arrives later
 * from the timer. Full-screen cut-ins share one slot, where a newer one completes the older, while
 * a footballer's newer action drops the older without completing it. Agents are held weakly, and a
 * port whose agent is gone starts no timer.
 */
#include "scripts/core/headlessPorts.hpp"

#include <algorithm>

#include "kilnplugins/kiln_error.hpp"

namespace velmora::match {

namespace {
constexpr double kFlashFade = 0.3;
}  // namespace

void TimedAnimations::replace(Role& role) {
    auto it = pending_.find(&role);
    if (it == pending_.end()) return;
    if (auto base = baseAgent_.lock()) base->cancel(it->second);
    pending_.erase(it);
}

void TimedAnimations::loop(Role& role, const std::string&) { replace(role); }

void TimedAnimations::playOnce(Role& role, const std::string& action, Done done) {
    replace(role);
    auto base = baseAgent_.lock();
    if (!base) return;
    const Role* who = &role;
    pending_[who] = base->timeout(actions_.seconds(action), [this, who, done = std::move(done)] {
        // Erased before the completion runs, since that may play the footballer's next action,
        // whose new entry a later erase would remove.
        pending_.erase(who);
        if (done) done();
    });
}

TimedSlot::~TimedSlot() {
    if (auto agent = agent_.lock(); agent && timer_) agent->cancel(timer_);
}

void TimedSlot::end() {
    // A loop, because the completion run below may call start and fill the slot again; that cut-in
    // is ended too, until a completion leaves the slot empty.
    while (timer_) {
        auto agent = agent_.lock();
        if (agent) agent->cancel(timer_);
        Done before = std::move(done_);
        timer_ = 0;
        done_ = nullptr;
        agent_.reset();
        // The slot is already empty here, so a nested start finds nothing to end. The local agent
        // pointer keeps the agent alive through the call, and a removed agent's completion is
        // dropped.
        if (before && agent && !agent->removed()) before();
    }
}

void TimedSlot::start(const engine::Agent::Ptr& agent, double seconds, Done done) {
    // Comes before the agent is checked, so a start without a usable agent still completes the
    // waiting cut-in, and an agent removed by that completion is noticed below.
    end();
    if (!agent || agent->removed()) return;
    // Each start takes a new number, so a timer left from an earlier start finds a mismatch and
    // cannot finish the newer cut-in.
    std::uint64_t serial = ++serial_;
    agent_ = agent;
    done_ = std::move(done);
    timer_ = agent->timeout(seconds, [this, serial] {
        if (serial_ != serial) return;
        Done finished = std::move(done_);
        timer_ = 0;
        done_ = nullptr;
        agent_.reset();
        if (finished) finished();
    });
}

void TimedCutIns::full(const std::string& operation, const std::string& name, Done done) {
    double length = lengths_.seconds(operation, name);  // an unknown name fails before anything waits on it
    if (recording) played.push_back(operation + " " + name);
    slot_.start(rootAgent_.lock(), length, std::move(done));
}

void TimedCutIns::cutScenes(const std::string& name, Done done) { full("cutScenes", name, std::move(done)); }

void TimedCutIns::goal(const std::string& name, GoalArgs, std::optional<std::int64_t>, Done done) {
    full("goal", name, std::move(done));
}

void TimedCutIns::battleEnd(const std::string& name, EndArgs, Done done) { full("battleEnd", name, std::move(done)); }

void TimedCutIns::activeSkill(const std::string& name, Done done) { full("activeSkill", name, std::move(done)); }

void TimedCutIns::passiveSkills(Role&, int skillId, Done done) {
    const char* name = passiveCutIn(skillId);
    check(name != nullptr, "no passive cut-in for the skill " + std::to_string(skillId));
    double length = lengths_.seconds("passiveSkills", name);
    if (recording) played.push_back(std::string("passiveSkills ") + name);
    // Passive cut-ins bypass the slot: several can run side by side, and a full-screen one does
    // not end them.
    if (auto base = baseAgent_.lock())
        base->timeout(length, [done = std::move(done)] {
            if (done) done();
        });
}

void TimedEffects::play(Role&, const std::string& effect, Done done) {
    double length = lengths_.effectSeconds(effect);
    if (auto root = rootAgent_.lock())
        root->timeout(length, [done = std::move(done)] {
            if (done) done();
        });
}

void HeadlessDisplay::highLight(Done atWhite, Done faded) {
    ++flashes;
    auto root = rootAgent_.lock();
    if (!root) return;
    // Both timers start now, so white comes at 0.3 s and the fade ends at 0.6 s, not 0.6 s after
    // white.
    root->timeout(kFlashFade, [atWhite = std::move(atWhite)] {
        if (atWhite) atWhite();
    });
    root->timeout(2 * kFlashFade, [faded = std::move(faded)] {
        if (faded) faded();
    });
}

void PolicyPrompt::prompt(int, Done tapped, Done timedOut) {
    ++prompts;
    auto root = rootAgent_.lock();
    if (!root) return;
    // With the window of 2 s, a tapAt of 1.5 taps at 1.5 s, a negative one taps at 0, and exactly
    // 2 counts as no tap and times out. Only one of the two completions is ever scheduled.
    bool tap = policy_.kind == SkillPolicy::Always || (policy_.kind == SkillPolicy::TapAt && policy_.tapAt < kWindow);
    if (tap) {
        ++taps;
        double at = policy_.kind == SkillPolicy::Always ? 0 : std::max(0.0, policy_.tapAt);
        root->timeout(at, std::move(tapped));
    } else {
        root->timeout(kWindow, std::move(timedOut));
    }
}

}  // namespace velmora::match
