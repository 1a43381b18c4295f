/*
 * Builds a footballer card whose position label and success rate can take turns in the same place.
 * `createScoopCard` packs its arguments as engine values and constructs through the class
 * registry, which leads to `initScoopCard`. `turnShow` starts an interval that calls `turnOnce`,
 * and each turn fades one label out and then the other in. `turn_` holds the interval and `fade_`
 * the current transition, so either can be cancelled.
 */
#include "scripts/ui/traincenter/footballerScoopCard.hpp"

#include "engine/NumberText.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/ttffont.hpp"

namespace velmora::traincenter {

using engine::Value;

namespace {

Value initScoopCard(FootballerScoopCard& self, std::span<const Value> a) {
    // A missing argument reads as an empty value, so a short argument list falls back to the
    // defaults below; without a card value in third place the card stays null.
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
    cards::CardPtr card;
    if (auto held = at(2).as<component::CardValue>()) card = held->card;
    // The base's initialiser comes first, as the derived class promises.
    self.init(at(0).as<engine::Agent>(), component::nodeIn(at(1)), card, at(3).asNumber(0), at(4).asNumber(0), 0, 0);
    self.showPosNode();
    return {};
}

ClassModule scoopCardClass(kScoopCardClass, component::kCardClass, [] {
    return ClassSpec{.make = makeObject<FootballerScoopCard>,
                     .initialisers = {{"", initialiser<FootballerScoopCard>(initScoopCard)}}};
});

engine::Node::Ptr nodeOf(const gameui::WidgetPtr& w) { return w ? w->getNode() : nullptr; }

}  // namespace

void FootballerScoopCard::showPosNode() {
    // A fade still running would go on changing the label after it is reset here, so it is
    // cancelled first.
    if (fade_) fade_->cancel();
    if (auto pos = nodeOf(member("frame_role_position"))) {
        pos->setVisible(true);
        pos->setAlpha(1);
    }
    showMember("frame_role_successrate", false);
}

void FootballerScoopCard::setRate(double rate) {
    // The rate is taken as a percentage already: pass 35 for 35%, not 0.35.
    component::setSysText(member("font_role_successrate"), sysfonts::sysfont14(),
                          "成功率:" + engine::numberText(rate) + "%");
}

void FootballerScoopCard::turnShow(std::optional<double> period) {
    // Stops the former interval first, so calling this twice does not leave two of them turning
    // the card.
    stopTurn();
    if (!rtAgent || rtAgent->removed()) return;
    std::weak_ptr<FootballerScoopCard> weak = std::static_pointer_cast<FootballerScoopCard>(shared_from_this());
    turn_ = rtAgent->interval(period.value_or(kTurnPeriod), [weak] {
        if (auto p = weak.lock()) p->turnOnce();
    });
}

void FootballerScoopCard::stopTurn() {
    if (turn_ && rtAgent) rtAgent->cancel(turn_);
    // Zero marks that no interval runs, which makes a second call harmless. A fade in progress is
    // not touched; `showPosNode` cancels that.
    turn_ = 0;
}

void FootballerScoopCard::turnOnce() {
    auto pos = nodeOf(member("frame_role_position"));
    auto rate = nodeOf(member("frame_role_successrate"));
    if (!pos || !rate) return;
    // Visibility decides the direction. With the position visible, it fades out and the rate comes
    // in; at the next turn the rate is the visible one and the roles swap.
    bool posShown = pos->visible();
    auto out = posShown ? pos : rate;
    auto in = posShown ? rate : pos;
    if (fade_) fade_->cancel();
    std::weak_ptr<engine::Node> weakOut = out, weakIn = in;
    std::weak_ptr<FootballerScoopCard> self = std::static_pointer_cast<FootballerScoopCard>(shared_from_this());
    fade_ = transition::fadeOut(rtAgent, out, kTurnFade, [weakOut, weakIn, self](const transition::TransitionPtr&) {
        auto o = weakOut.lock();
        auto i = weakIn.lock();
        auto p = self.lock();
        if (!o || !i || !p) return;
        // The labels change places only after the fade-out has ended, so they are not seen on top
        // of each other. A fade cancelled before this point leaves visibility as it was, and the
        // next turn repeats the same direction.
        o->setVisible(false);
        i->setVisible(true);
        // Kept in `fade_` too, so the next turn or `showPosNode` can cancel the second half as
        // well.
        p->fade_ = transition::fadeIn(p->rtAgent, i, kTurnFade);
    });
}

ScoopCardPtr createScoopCard(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card,
                             double x, double y) {
    // The order must match the positions `initScoopCard` reads: agent 0, parent 1, card 2, x 3, y
    // 4.
    Value a[] = {Value(agent), Value(std::make_shared<component::NodeValue>(parent)),
                 Value(std::make_shared<component::CardValue>(std::move(card))), Value(x), Value(y)};
    return construct<FootballerScoopCard>(requireClass(kScoopCardClass), "new", a);
}

}  // namespace velmora::traincenter
