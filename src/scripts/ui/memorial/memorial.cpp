/*
 * Builds a two-panel screen whose buttons open two further screens, and times the slide of both
 * panels in and out. `make` wires the buttons through weak pointers. `onShow` and `onHide` share
 * the timer id `enter_`, the flag `closing_` and the one running `effect`, so each clears what the
 * other left. Hiding is a chain: the close effect ends, a timer runs for `kPanelDelay`, and only
 * then does the stage hide, unless a show came in between.
 */
#include "scripts/ui/memorial/memorial.hpp"

#include "engine/Log.hpp"
#include "scripts/global.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::memorial {

using engine::Value;

namespace {

auto reg = component::registerScreen<MemorialScreen>(kModule);

// Channels come in as 0 to 255 and are scaled to 0 to 1, so 91, 215, 0 becomes about 0.36, 0.84,
// 0. The alpha already on the node is kept.
void tint(const gameui::WidgetPtr& w, int r, int g, int b) {
    if (!w || !w->getNode()) return;
    auto was = w->getNode()->maskColor();
    w->getNode()->setMaskColor({r / 255.0f, g / 255.0f, b / 255.0f, was.a});
}

}  // namespace

std::shared_ptr<MemorialScreen> current() { return component::currentScreen<MemorialScreen>(); }

std::shared_ptr<MemorialScreen> MemorialScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<MemorialScreen>();
    s->self_ = s;
    s->buildLayout(agent, kLayout, {"frame_memorial_rank", "frame_memorial_achi"});
    tint(s->member("bg_memorial_rank"), 91, 215, 0);
    tint(s->member("bg_memorial_achi"), 255, 143, 10);
    std::weak_ptr<MemorialScreen> weak = s;
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    // Makes the tap handler for one screen name. The handler keeps the bare pointer, so the name
    // must outlive it, as the string literals below do.
    auto open = [weak](const char* name) {
        return [weak, name] {
            auto p = weak.lock();
            if (!p) return;
            if (auto screen = uiManager::newUI(p->agent, Value(), Value(name))) screen->show({});
        };
    };
    registerSelectors(s->layout.selectors, {{"bt_memorial_close",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }},
                                            {"bt_memorial_achi", open("achievement")},
                                            {"bt_memorial_rank", open("rank")}});
    debugSelectors(s->layout.selectors);
    return s;
}

void MemorialScreen::onShow(const engine::Values&) {
    closing_ = false;
    // A second show before the timer fires must not leave two entrances pending.
    if (enter_) agent->cancel(enter_);
    std::weak_ptr<MemorialScreen> weak = self_;
    enter_ = agent->timeout(kPanelDelay, [weak] {
        auto p = weak.lock();
        if (!p) return;
        p->enter_ = 0;
        if (p->effect) p->effect->remove();
        p->effect = newUIChangeEffect(p->agent);
        p->effect->cardsEffectTwoSize({p->layout.node("frame_memorial_rank"), p->layout.node("frame_memorial_achi")},
                                      tweenTables::lists(tweenTables::kMemorial, "EnterArgs"));
    });
}

void MemorialScreen::onHide(const engine::Values&) {
    // A repeated hide while the panels slide out stops here, so the close effect is not restarted.
    if (closing_ || !shownNow()) return;
    closing_ = true;
    if (enter_) agent->cancel(enter_), enter_ = 0;
    if (effect) effect->remove();
    effect = newUIChangeEffect(agent);
    std::weak_ptr<MemorialScreen> weak = self_;
    effect->cardsEffectTwoSize({layout.node("frame_memorial_rank"), layout.node("frame_memorial_achi")},
                               tweenTables::lists(tweenTables::kMemorial, "CloseArgs"), [weak] {
                                   auto p = weak.lock();
                                   if (!p) return;
                                   // The id of this timer is not stored, so a show during the wait
                                   // is noticed only through `closing_`, which `onShow` clears.
                                   p->agent->timeout(kPanelDelay, [weak] {
                                       auto q = weak.lock();
                                       if (!q || !q->closing_) return;  // shown again meanwhile
                                       if (q->effect) q->effect->remove();
                                       q->effect = nullptr;
                                       if (q->layout.stage) q->layout.stage->hide();
                                   });
                               });
}

}  // namespace velmora::memorial
