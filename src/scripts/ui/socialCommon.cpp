/*
 * Small helpers for screens that keep no state of their own: a running animate lives in its child
 * agent, and a slide in the effect made for it. setEnabled and isEnabled find the widget's type by
 * dynamic cast, so a null or unrelated widget gives false.
 */
#include "scripts/ui/socialCommon.hpp"

#include <algorithm>

#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::social {

void animate(const engine::Agent::Ptr& agent, double seconds, std::function<void(double)> step) {
    auto run = agent->newAgent();
    auto elapsed = std::make_shared<double>(0);
    std::weak_ptr<engine::Agent> weak = run;
    step(seconds <= 0 ? 1 : 0);
    // A duration of zero or less gets the single call step(1) and no frame listener, so the
    // division by seconds below never sees zero.
    if (seconds <= 0) return run->remove();
    run->enterFrame.add([weak, elapsed, seconds, step](double, double dt) {
        *elapsed += dt;
        // With 0.5 s and frames of 0.2 s, f is 0.4, then 0.8, then 1.2 capped to 1, which ends the
        // run.
        double f = std::min(1.0, *elapsed / seconds);
        step(f);
        if (f < 1) return;
        // Removed after this frame, not inside its own listener.
        if (auto r = weak.lock())
            r->nextTick([weak] {
                if (auto a = weak.lock()) a->remove();
            });
        // Removal waits for the next tick, so the listener is dropped here to keep step from being
        // called again after f = 1.
        if (auto r = weak.lock()) r->enterFrame.clear();
    });
}

void slide(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, const char* table, const char* member,
           std::function<void()> done) {
    auto effect = newUIChangeEffect(agent);
    if (!node) {
        // Without a node nothing moves, but done still runs so that the caller's sequence goes on.
        if (done) done();
        return;
    }
    effect->cardsEffect({node}, tweenTables::lists(table, member), 0, std::move(done), true);
}

bool setEnabled(const gameui::WidgetPtr& w, bool on) {
    if (auto b = std::dynamic_pointer_cast<gameui::Button3State>(w)) return b->setEnabled(on), true;
    if (auto s = std::dynamic_pointer_cast<gameui::ButtonSwitch>(w)) return s->setEnabled(on), true;
    return false;
}

bool isEnabled(const gameui::WidgetPtr& w) {
    // A Button3State whose enabled value was never set counts as enabled.
    if (auto b = std::dynamic_pointer_cast<gameui::Button3State>(w)) return b->enabled.value_or(true);
    if (auto s = std::dynamic_pointer_cast<gameui::ButtonSwitch>(w)) return s->enabled;
    return false;
}

engine::Node::Ptr addLogo(const engine::Node::Ptr& parent, long long index, double scale) {
    auto uri = parent ? teamIcon::logo(index) : std::nullopt;
    if (!uri) return nullptr;
    auto t = engine::textures::loadNow(*uri);
    // The parent is left untouched until the texture is ready, so a failed load adds no empty
    // node.
    if (!t || !t->ready()) return nullptr;
    auto n = engine::Node::create();
    n->setPresentation(
        std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
    n->setScale(scale, scale);
    parent->addChild(n);
    return n;
}

std::string textOf(const gameui::WidgetPtr& w) {
    auto t = component::textOf(w);
    return t ? t->text() : std::string();
}

}  // namespace velmora::social
