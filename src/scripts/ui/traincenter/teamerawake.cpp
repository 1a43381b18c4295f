/*
 * Turns a chosen card and its free copies into the awakened type. The overrides of CopyTrainScreen
 * react to the choice: withCopies looks up the awakened type and previews it on the right, while
 * noCopies and noneChosen clear it. startPressed depends on that lookup, sends the request, and
 * has the presenter play the result before the screen refreshes. Three pulses draw attention to
 * the prompt and hints; all are stopped in onClose.
 */
#include "scripts/ui/traincenter/teamerawake.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/traincenter/trainRules.hpp"

namespace velmora::teamerawake {

using traincenter::enableIn;
using traincenter::showIn;

namespace {
auto reg = component::registerScreen<AwakeScreen>(kModule);
constexpr const char* kStart = "bt_trainawake_start";
}  // namespace

std::shared_ptr<AwakeScreen> current() { return component::currentScreen<AwakeScreen>(); }

std::shared_ptr<AwakeScreen> AwakeScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<AwakeScreen>();
    s->build(opener, kLayout, {"trainawake", "frame_train_awake_cut_content", ""});
    // The prompt breathes on an agent of its own, the two hints on another.
    s->prompt_ = traincenter::Pulse(opener, s->member("bg_trainawake_rolefont"), true);
    s->prompt_.start();
    // Kept as a member because onClose has to remove this agent.
    s->hints_ = opener->newAgent();
    s->noMaterial_ = traincenter::Pulse(s->hints_, s->member("frame_trainawake_nomaterial"), false);
    s->change_ = traincenter::Pulse(s->hints_, s->member("frame_trainawake_changerole"), false);
    s->noMaterial_.start();
    s->change_.start();
    // One presenter serves every awakening on this screen, since several can follow one another
    // while it is open.
    s->presenter = teamerawakeAction::create(opener);
    return s;
}

bool AwakeScreen::candidate(const Card& card) const { return trainRules::awakeCandidate(card); }
// startPressed takes the same constant, so the number of copies asked for and the number consumed
// stay equal.
std::size_t AwakeScreen::copiesNeeded() const { return trainRules::kAwakeCopies; }

void AwakeScreen::onShow(const engine::Values&) {
    rebuildStrip();
    component::setSysText(member("font_trainawake_tips"), sysfonts::sysfont14(), kTips);
    enableIn(layout, kStart, false);
}

void AwakeScreen::noCandidates() { engine::log::print(kNoCandidates); }

// Clearing `awakened` matters beyond the display: startPressed refuses to send while it is empty.
void AwakeScreen::noneChosen() {
    awakened.reset();
    prompt_.start();
}

// The shortage is logged only if there are candidates; with none at all, missing copies are not
// what stops the player.
void AwakeScreen::noCopies() {
    awakened.reset();
    if (!candidates.empty()) engine::log::print(kTooFewCopies);
    prompt_.start();
}

// Needs a chosen card, which it dereferences. The prompt stops because its request has been met.
void AwakeScreen::withCopies() {
    prompt_.stop();
    showPlaceholders(false);
    togglePanel();
    showChosen();
    showIn(layout, "frame_trainawake_changerole", true);
    // The awakened type is found by a fixed step in the type id: with a step of 1000000, type
    // 20001 looks up 1020001.
    awakened = cards::getPrototype(chosen->id() + trainRules::kAwakenedStep);
    // Without the awakened type the right stays empty and start does nothing.
    if (!awakened) return;
    if (auto r = layout.node("frame_trainawake_role_R_content")) {
        right = cards::createCard(r, cards::Look{awakened->quality, awakened->resId});
        right->setMaskColor({0.7f, 0.7f, 0.7f, 0.5f});
    }
}

void AwakeScreen::promptOn(bool on) { on ? prompt_.start() : prompt_.stop(); }

// Two separate refusals: no card or no awakened type is logged, while a disabled button is ignored
// silently, so a second tap during a request sends nothing.
void AwakeScreen::startPressed() {
    if (!chosen || !awakened) {
        engine::log::print(kNoneChosen);
        return;
    }
    if (!startEnabled()) return;
    enableIn(layout, kStart, false);
    // The copies are picked at the moment of the press from the current cards, and with fewer than
    // needed no request goes out.
    materials = trainRules::freeCopies(ordered, *chosen, trainRules::kAwakeCopies);
    if (materials.size() < trainRules::kAwakeCopies) return;
    // The chosen card keeps the values from before: the store swaps in the refreshed one.
    engine::Value before = trainRules::snapshot(*chosen, true);
    // `before` is captured by value, so the answer still has the old values after the store has
    // changed. The handler receives the base type and casts back to the screen that made the
    // request.
    cards::awake(chosen->uuid(), materials, onTrained([before](CopyTrainScreen& self, const cards::CardPtr& after) {
                     auto& me = static_cast<AwakeScreen&>(self);
                     std::weak_ptr<CopyTrainScreen> weak = me.shared_from_this();
                     // The effect can end after the player has left, so the refresh runs only if
                     // the screen still exists and is not closed.
                     me.presenter->showEffect(before, trainRules::afterRecord(*after), [weak] {
                         if (auto q = std::static_pointer_cast<AwakeScreen>(weak.lock()); q && !q->closed_)
                             q->refreshStep();
                     });
                 }));
}

// The prompt pulses on the opener's agent, which outlives this screen, so it must be stopped here.
// The hint pulses stop before their own agent is removed.
void AwakeScreen::onClose() {
    prompt_.stop();
    noMaterial_.stop();
    change_.stop();
    if (hints_) hints_->remove();
    closeStrip();
}

}  // namespace velmora::teamerawake
