#pragma once
// A strip to scroll: a parent node on a stage of its own with the node that
// moves under it, and a finger dragged sideways across it.

#include <algorithm>

#include "FrameworkFixture.hpp"
#include "engine/Input.hpp"
#include "kilnplugins/display_ex.hpp"

namespace testsupport {

class StripFixture : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        auto stage = velmora::display_ex::newStage2D();
        parent = engine::Node::create();
        parent->setPosition(10, 300);
        stage->addChild(parent);
        moved = engine::Node::create();
        parent->addChild(moved);
    }
    // A finger dragged sideways by dx from inside the strip, then let go and left to settle.
    void drag(double dx) {
        using engine::input::TouchPhase;
        auto at = parent->stage()->worldToScreen(parent->localToStage({400, 100}));
        engine::input::injectTouch(1, TouchPhase::Began, at.x, at.y);
        frames(1);
        for (int i = 1; i <= 10; ++i) {
            engine::input::injectTouch(1, TouchPhase::Moved, at.x + dx * i / 10, at.y);
            frames(1);
            maxReached = std::max(maxReached, -moved->position().x);
            minReached = std::min(minReached, -moved->position().x);
        }
        engine::input::injectTouch(1, TouchPhase::Ended, at.x + dx, at.y);
        advance(4);
    }
    engine::Node::Ptr parent, moved;
    double maxReached = 0, minReached = 0;
};

}  // namespace testsupport
