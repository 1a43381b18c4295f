#pragma once
// The play core of the match scene: what the scene does from its entry to
// the result screen, whatever draws it. It seeds the match's generator,
// fixes the winner before anything is built, makes the base agent and the
// fixed-step agent (paused until kick-off), the scene record, the ball, the
// camera and the match, starts play once the frame rate has settled, and at
// the final whistle turns both teams' statistics into the match records,
// reports a campaign or activity-stage result and asks for the result screen.
// The drawn scene runs it with drawn ports; a headless match with timed ones.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/stableAgent.hpp"
#include "scripts/core/Match.hpp"
#include "scripts/core/camera.hpp"
#include "scripts/core/matchInput.hpp"
#include "scripts/core/ports.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

// What the scene hands to the result screen ("ui.balance").
struct BalanceArgs {
    std::array<MatchRecord, 2> records;  // the player's team first
    bool withReward = false;             // false: no reward record at all
    engine::Value reward;                // the report's `retval`, or an empty record
    MatchInput* input = nullptr;
};

struct SceneSetup {
    MatchInput* input = nullptr;  // edited in place
    std::optional<int> flag;      // 1 for arena and friend matches
    std::uint64_t seed = 5;
    MatchDebug config;
    // Ports the scene plugs in; timed headless ones where left empty.
    std::shared_ptr<AnimationPort> animations;
    std::shared_ptr<CutInPort> cutIns;
    std::shared_ptr<EffectPort> effects;
    std::shared_ptr<DisplayPort> display;
    std::shared_ptr<SkillPromptPort> prompt;
    std::shared_ptr<ReportPort> report;
    SoundCues playSound;
    std::function<void(const std::string& uri)> setMusic;
    CardNames cardName;
    std::function<void(const BalanceArgs&)> loadBalance;
    bool trace = true;
    bool keepTraceText = false;
};

// The seed a match scene takes: the fixed 5 on the desktop build, so that
// desktop matches repeat; the clock's whole seconds on phones.
std::uint64_t sceneSeed();

// The fixed result, entry 1 the player's, entry 2 the opponent's: by the
// server's `win` for a player-versus-player record; otherwise the player wins
// when 1.3 times his team's power is at least the opponent's, and else with
// the chance 1.3 P / (1.3 P + E) by one draw.
std::array<std::string, 2> fixResult(const MatchInput& input, MatchRandom& random);

class MatchScene {
public:
    static constexpr const char* kMusic = "res://res/sound/music/music_battle_ingame.ogg";

    // Enters the scene on its root agent: every step up to the wait for a
    // settled frame rate, after which the kick-off follows by itself.
    static std::unique_ptr<MatchScene> enter(const engine::Agent::Ptr& rootAgent, SceneSetup setup);
    ~MatchScene();
    MatchScene(const MatchScene&) = delete;
    MatchScene& operator=(const MatchScene&) = delete;

    Scene& scene() { return *scene_; }
    Match& match() { return *match_; }
    Camera& camera() { return *camera_; }
    const SceneSetup& setup() const { return setup_; }

    bool canCastSkill(const Role& role) const;
    // The skill prompt: the skip control hides while the button is up.
    void prepareSkill(Done onSuccess, Done onFailed, int skill);

    // Both teams' statistics, the player's first, each with its side's goals as `score`.
    std::array<MatchRecord, 2> records() const;
    // The goals of the player's team and of the opponent's, on whichever side they stand.
    std::pair<int, int> playerGoals() const;

private:
    MatchScene(const engine::Agent::Ptr& rootAgent, SceneSetup setup);
    void build();
    void kickOff();
    void onMatchEnd();
    void finish(bool withReward, engine::Value reward);

    SceneSetup setup_;
    engine::Agent::Ptr root_, base_;
    StableAgent::Ptr stable_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<Match> match_;
};

}  // namespace velmora::match
