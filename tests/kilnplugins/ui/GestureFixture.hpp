#pragma once
// Touch nodes on a stage and a finger driven on the virtual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "support/EngineFixture.hpp"

namespace testsupport {

namespace ui = velmora::ui;

class GestureFixture : public EngineFixture {
protected:
    engine::Agent::Ptr agent;
    engine::Stage2D::Ptr stage;
    std::vector<std::string> log;
    using Log = std::vector<std::string>;

    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
        stage = engine::Stage2D::create();
    }
    // A display node at (x, y) under `parent` (the stage when none), with a w × h shape.
    ui::NodePtr box(double x, double y, double w, double h, const engine::Node::Ptr& parent = nullptr,
                    engine::Node::Ptr* display = nullptr) {
        auto n = engine::Node::create();
        n->setPosition(x, y);
        if (parent)
            parent->addChild(n);
        else
            stage->addChild(n);
        if (display) *display = n;
        return ui::registerNode(agent, n)->withShape(ui::Rect::newWithSize(w, h));
    }
    void down(double x, double y) { engine::input::injectTouch(1, engine::input::TouchPhase::Began, x, y); }
    void move(double x, double y) { engine::input::injectTouch(1, engine::input::TouchPhase::Moved, x, y); }
    void up(double x, double y) { engine::input::injectTouch(1, engine::input::TouchPhase::Ended, x, y); }
    void tap(double x, double y) {
        down(x, y);
        frames(1);
        up(x, y);
    }
    // Logs "<name> <event>" for the node's tap, hold, drag and touch dispatchers.
    void record(const ui::NodePtr& n, const std::string& name) {
        auto& ev = n->events();
        auto add = [&](ui::GestureDispatcher& d, const std::string& what) {
            d.add([this, name, what](const engine::Node::Ptr&, ui::TouchEvent&) { log.push_back(name + " " + what); });
        };
        add(ev.evTapped, "tapped");
        add(ev.evHolded, "holded");
        add(ev.evDragBegin, "dragBegin");
        add(ev.evDragEnd, "dragEnd");
        add(ev.evTouchDown, "touchDown");
        ev.evTouchUp.add([this, name](const engine::Node::Ptr&, ui::TouchEvent* e) {
            log.push_back(name + (e ? " touchUp" : " touchUp(excluded)"));
        });
    }
};

}  // namespace testsupport
