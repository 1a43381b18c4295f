#pragma once
// The scene record as the match simulation sees it: the match's three agents,
// its tables, its one step order and random generator, its trace, the
// match's copy of the debug switches, the fixed result, the ball, every
// footballer in creation order, the ports to the match flow, the animations,
// the cut-ins, the effects, the display, the card names and the sound cues,
// and the scene's camera and skill operations.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "scripts/core/matchRandom.hpp"
#include "scripts/core/pitch.hpp"
#include "scripts/core/ports.hpp"
#include "scripts/core/stepOrder.hpp"
#include "scripts/core/tables.hpp"
#include "scripts/core/trace.hpp"

namespace velmora::match {

class Ball;
class Role;

// The debug switches the match reads, copied from a fresh copy of the
// build's debug configuration when the match starts.
struct MatchDebug {
    bool showPlayerPosName = false;  // name labels show position names
    bool useLogicMap = false;        // the pitch is drawn flat, unprojected
    bool debugmode = false;
    bool debugRole = false;      // every chance roll succeeds, after its draw
    bool allNormalPass = false;  // every pass a ground pass
    bool GlobalCamera = false;   // a camera over the whole pitch that does not follow the ball
    bool gameskip = false;       // the skip control shows only late in the match
    int totalTime = 180;         // match length in clock units

    // The desktop build's defaults.
    static MatchDebug desktop() { return MatchDebug{.debugRole = true}; }
};

struct Scene {
    // rootAgent: the scene's module agent; baseAgent: under it, where the
    // footballers' actions are timed; rtAgent: the fixed-step agent under
    // baseAgent that runs all movement.
    Scene(engine::Agent::Ptr rootAgent, engine::Agent::Ptr baseAgent, engine::Agent::Ptr rtAgent,
          std::shared_ptr<const Tables> tables);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    engine::Agent::Ptr rootAgent, baseAgent, rtAgent;
    std::shared_ptr<const Tables> tables;
    StepOrder steps;
    MatchDebug debug;
    MatchRandom random;  // the match's own generator, never shared with the screen
    Trace trace;
    std::array<std::string, 2> result{"win", "lose"};  // the player's, the opponent's
    bool isPVP = false;
    std::shared_ptr<Ball> ball;
    std::vector<Role*> rolesMap;  // both teams, in creation order; not the referee

    MatchLink* match = nullptr;
    // Headless ports unless the scene plugs in others.
    std::shared_ptr<AnimationPort> animations;
    std::shared_ptr<CutInPort> cutIns;
    std::shared_ptr<EffectPort> effects;
    std::shared_ptr<DisplayPort> display;
    CardNames cardName = [](std::int64_t) { return std::optional<std::string>(); };
    SoundCues playSound = [](const std::string&) {};
    // Moves the camera to a screen point and calls back on arrival; a scene
    // without a camera arrives at once.
    std::function<void(Point screen, Done arrived)> cameraMoveTo = [](Point, Done arrived) { arrived(); };
    std::function<void(Done zoomed)> cameraZoomIn = [](Done zoomed) { zoomed(); };
    std::function<void()> cameraZoomReset = [] {};
    std::function<void(bool follow)> cameraFollowsBall = [](bool) {};
    // At half time the display shows the opponent on the left.
    std::function<void()> exchangeFieldName = [] {};
    // Whether the footballer may cast his active skill, and the skill prompt.
    std::function<bool(const Role&)> canCastSkill = [](const Role&) { return false; };
    std::function<void(Done onSuccess, Done onFailed, int skill)> prepareSkill = [](Done, Done onFailed, int) {
        onFailed();
    };

    // The screen point of a logic point, by the match's projection.
    Point project(double x, double y) const;

    // One trace entry, its fields written by `fields(line)` only while the trace is on.
    template <class F>
    void note(F&& fields) {
        if (!trace.on()) return;
        TraceLine line;
        fields(line);
        trace.add(steps.steps(), random.draws(), line.view());
    }
};

}  // namespace velmora::match
