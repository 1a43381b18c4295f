/*
 * Builds a hidden screen and lets two callbacks race for one start. The touch listener and the
 * timeout both test armed(), disarm, then call start(), so whichever runs second finds nothing
 * left to do. The callbacks hold the screen weakly and do nothing once it is gone.
 */
#include "scripts/ui/ready.hpp"

#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/main.hpp"

namespace velmora::uiReady {

namespace {
auto reg = component::registerScreen<ReadyScreen>(kModule);
}  // namespace

std::shared_ptr<ReadyScreen> ReadyScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<ReadyScreen>();
    s->buildLayout(agent, kLayout, {});
    for (const auto& [name, sel] : s->layout.selectors) {
        if (!sel) continue;
        // The button is held weakly, so a tap after its node has gone prints "nil" instead of
        // keeping the node alive.
        sel.add([name = name, button = std::weak_ptr(sel.uiNode)] {
            auto b = button.lock();
            engine::log::print("K\t" + name + "\t" + (b ? b->toString() : std::string("nil")));
        });
    }
    s->arm();
    return s;
}

void ReadyScreen::arm() {
    std::weak_ptr<ReadyScreen> weak = shared_from_this();
    touchId_ = engine::input::touches().add([weak](const engine::input::TouchEvent& e) {
        if (e.phase != engine::input::TouchPhase::Began) return;
        if (auto p = weak.lock(); p && p->armed()) {
            p->agent->cancel(p->timer_);
            p->disarm();
            p->start();
        }
    });
    timer_ = agent->timeout(kWait, [weak] {
        if (auto p = weak.lock(); p && p->armed()) {
            p->disarm();
            p->start();
        }
    });
    // A screen whose agent goes before either leaves no listener behind.
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->disarm();
    });
}

// A zero touchId_ is what armed() reads as disarmed, so clearing it also blocks a later timeout,
// and a second call removes nothing.
void ReadyScreen::disarm() {
    if (touchId_) engine::input::touches().remove(touchId_);
    touchId_ = 0;
}

void ReadyScreen::start() {
    if (started_) return;
    // Set before the record is looked up, so a missing record still uses up the one start.
    started_ = true;
    auto record = level::getSerLeveData();
    if (!record) {
        warning("ui.ready: the campaign module holds no match input record; the match is not loaded");
        return;
    }
    scriptsMain::playAfterPreload(agent, record);
}

}  // namespace velmora::uiReady
