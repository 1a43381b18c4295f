#pragma once
// The scene record as the match simulation sees it: the match's three agents,
// its tables, its one step order and random generator, the match's copy of
// the debug switches, the fixed result, the ball, every footballer in
// creation order, and the ports to the match flow, the camera, the
// animations, the card names and the sound cues.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Random.hpp"
#include "scripts/core/pitch.hpp"
#include "scripts/core/ports.hpp"
#include "scripts/core/stepOrder.hpp"
#include "scripts/core/tables.hpp"

namespace velmora::match {

class Ball;
class Role;

// The debug switches the match reads, copied from the build's debug
// configuration when the match starts.
struct MatchDebug {
    bool showPlayerPosName = false;  // name labels show position names
    bool useLogicMap = false;        // the pitch is drawn flat, unprojected
    bool debugmode = false;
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
    engine::Random random;                             // the match's own generator, never shared with the screen
    std::array<std::string, 2> result{"win", "lose"};  // the player's, the opponent's
    std::shared_ptr<Ball> ball;
    std::vector<Role*> rolesMap;  // both teams, in creation order; not the referee

    MatchLink* match = nullptr;
    std::shared_ptr<AnimationPort> animations;
    CardNames cardName = [](std::int64_t) { return std::optional<std::string>(); };
    SoundCues playSound = [](const std::string&) {};
    // Moves the camera to a screen point and calls back on arrival; a scene
    // without a camera arrives at once.
    std::function<void(Point screen, std::function<void()> arrived)> cameraMoveTo =
        [](Point, std::function<void()> arrived) { arrived(); };

    // The screen point of a logic point, by the match's projection.
    Point project(double x, double y) const;
};

}  // namespace velmora::match
