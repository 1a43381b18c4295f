/*
 * Runs a break-through, in which a chosen card consumes one copy. withCopies previews the card
 * twice, as it is and half transparent as the result, and startPressed sends the request with a
 * snapshot taken beforehand. When the answer comes, a presenter shows the change, and the screen
 * refreshes when that ends. The guide can also steer this screen through a hook that points at a
 * tile in the strip.
 */
#include "scripts/ui/traincenter/teamerbreak.hpp"

#include "kilnplugins/ttffont.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/traincenter/trainRules.hpp"

namespace velmora::teamerbreak {

using traincenter::enableIn;
using traincenter::showIn;

namespace {
auto reg = component::registerScreen<BreakScreen>(kModule);
}

std::shared_ptr<BreakScreen> current() { return component::currentScreen<BreakScreen>(); }

std::shared_ptr<BreakScreen> BreakScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<BreakScreen>();
    s->build(opener, kLayout, {"trainbreak", "frame_train_break_cut_content", "frame_train_break_names"});
    guideManager::registerSymbols(opener, "train_break", s->layout.symbols);
    // The three hints breathe from building until the screen closes.
    s->prompt_ = traincenter::Pulse(opener, s->member("bg_trainbreak_rolefont"), false);
    s->noMaterial_ = traincenter::Pulse(opener, s->member("frame_trainbreak_nomaterial"), false);
    s->change_ = traincenter::Pulse(opener, s->member("frame_trainbreak_changerole"), false);
    // These run on the opener's agent, so closing the screen does not end them by itself; onClose
    // stops all three.
    for (auto* p : {&s->prompt_, &s->noMaterial_, &s->change_}) p->start();
    std::weak_ptr<BreakScreen> weak = s;
    // Lets a guide step wait for a tap on a tile, counted from 1: index 3 means tiles[2]. The tile
    // is looked up when the step runs, so it comes from the strip as it is then.
    guideManager::registerHook(
        opener, "guidTrainBreakL", [weak](const guideManager::Next& next, const guideManager::Args& args) {
            auto p = weak.lock();
            auto index = args.empty() ? 0 : args[0].asInt(0);
            // No argument reads as 0 and fails like an index past the end. Reporting it through
            // `next` tells the guide, rather than leaving it to wait for a tile that is not there.
            if (!p || index < 1 || static_cast<std::size_t>(index) > p->tiles.size())
                return next.fail("guidTrainBreakL: no tile " + std::to_string(index));
            guideManager::waitForTap(next, p->tiles[static_cast<std::size_t>(index - 1)]->member("bt_role_button"),
                                     p->agent, "bt_role_button");
        });
    return s;
}

bool BreakScreen::candidate(const Card& card) const { return trainRules::breakCandidate(card); }

// The guide resumes last: its next step may ask the hook for a tile, and the strip has to be
// rebuilt by then.
void BreakScreen::onShow(const engine::Values&) {
    rebuildStrip();
    enableIn(layout, "bt_trainbreak_start", false);
    component::setSysText(member("font_trainbreak_tips"), sysfonts::sysfont14(), kTips);
    guideManager::resume(agent);
}

void BreakScreen::noCopies() { showIn(layout, "frame_trainbreak_changerole", false); }

// Needs a chosen card. The copy is of the same footballer, so both sides use the same look and the
// same name; the right one at half opacity stands for the result.
void BreakScreen::withCopies() {
    showIn(layout, "frame_trainbreak_changerole", true);
    showPlaceholders(false);
    showIn(layout, "frame_train_break_names", true);
    togglePanel();
    auto look = showChosen();
    if (auto r = layout.node("frame_trainbreak_role_R_content")) {
        right = cards::createCard(r, look);
        right->setAlpha(0.5);
    }
    for (const char* n : {"font_train_break_name_1", "font_train_break_name_2"})
        component::setSysText(member(n), sysfonts::sysfont20(), component::cardName(*chosen));
}

// Shows or hides the prompt and leaves its pulse running, so it is already breathing when it
// reappears.
void BreakScreen::promptOn(bool on) { showIn(layout, "bg_trainbreak_rolefont", on); }

void BreakScreen::startPressed() {
    // A disabled button still hears taps: a second tap while one is out sends nothing.
    if (!left || !chosen || materials.empty() || !startEnabled()) return;
    // Disabled before the request goes out, which is what the startEnabled check above relies on.
    enableIn(layout, "bt_trainbreak_start", false);
    // Taken before the request and kept in a member, since the handler reads it after the card has
    // changed.
    snapshot = trainRules::snapshot(*chosen, false);
    // Consumes the first copy in `materials`; the check above guarantees there is one.
    cards::breakth(chosen->uuid(), materials.front(), onTrained([](CopyTrainScreen& self, const cards::CardPtr& after) {
                       auto& me = static_cast<BreakScreen&>(self);
                       std::weak_ptr<CopyTrainScreen> weak = me.shared_from_this();
                       // A new presenter for each break-through, on the screen's agent. It is kept
                       // in a member so that it lives beyond this handler while the animation
                       // plays.
                       me.presenter = teamerbreakaction::create(me.agent);
                       me.presenter->onTeamerBreakAni(me.snapshot, trainRules::afterRecord(*after), [weak] {
                           // The animation may end after the screen was closed or freed; both are
                           // checked before refreshing.
                           if (auto q = std::static_pointer_cast<BreakScreen>(weak.lock()); q && !q->closed_)
                               q->refreshStep();
                       });
                   }));
}

// Stopping a pulse here also covers hints that are hidden at the time, since hiding does not stop
// them.
void BreakScreen::onClose() {
    for (auto* p : {&prompt_, &noMaterial_, &change_}) p->stop();
    closeStrip();
}

}  // namespace velmora::teamerbreak
