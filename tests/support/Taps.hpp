#pragma once
// Taps injected as the player makes them: a finger down and up a frame
// apart, so that touch filters and catchers apply.

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"

namespace testsupport {

inline void tapAt(double x, double y) {
    auto& eng = engine::Engine::get();
    engine::input::injectTouch(1, engine::input::TouchPhase::Began, x, y);
    eng.frames(1, 1.0 / 60.0);
    engine::input::injectTouch(1, engine::input::TouchPhase::Ended, x, y);
    eng.frames(1, 1.0 / 60.0);
}

// At the node's origin on the screen.
inline void tapNode(const engine::Node::Ptr& n) {
    auto at = n->stage()->worldToScreen(n->localToStage({0, 0}));
    tapAt(at.x, at.y);
}

}  // namespace testsupport
