/*
 * Shows one player card as a tile, with selection by tap and a few effects, and orders lists of
 * cards. Creation passes through the class registry to init, which loads the layout and then calls
 * draw; updataFootballCards reuses the same layout for another card. The tap listeners share one
 * button and the selectState flag, and differ in when they change it and what they report. Running
 * effects are held by the tile, so that they can be replaced or stopped before the layout is
 * removed. The sorting functions at the end work on card lists alone and need no tile.
 */
#include "scripts/ui/component/FootballerCard.hpp"

#include <algorithm>
#include <exception>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::component {

using engine::Value;

namespace {

// Every tile plays the same new-card timeline and its player only reads it:
// one copy serves them all while the table it came from is the one loaded.
Value newCardTimeline() {
    struct Held {
        engine::TablePtr source;
        Value copy;
    };
    auto& held = engine::moduleState<Held>();
    Value source = engine::tables::load(kNewCardTimeline);
    // The check compares table pointers, not contents, so a reloaded table leads to a fresh copy.
    // A source that is not a table never counts as held.
    if (!source.isTable() || source.asTable() != held.source) {
        held.copy = timelines::load(kNewCardTimeline);
        held.source = source.asTable();
    }
    return held.copy;
}

// The order follows the card's location: 1 picks the first badge and 4 the last.
const char* const kBadges[] = {"bg_role_cf", "bg_role_mf", "bg_role_df", "bg_role_gk"};

// Arguments are read by position, in the order createFootballerCard packs them. A missing card
// holder leaves the card null, which init rejects.
Value initCard(FootballerCard& self, std::span<const Value> a) {
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
    cards::CardPtr card;
    if (auto held = at(2).as<CardValue>()) card = held->card;
    self.init(at(0).as<engine::Agent>(), nodeIn(at(1)), card, at(3).asNumber(0), at(4).asNumber(0),
              static_cast<int>(at(5).asNumber(0)), static_cast<int>(at(6).asNumber(0)));
    return {};
}

ClassModule cardClass(kCardClass, "", [] {
    return ClassSpec{.make = makeObject<FootballerCard>, .initialisers = {{"", initialiser<FootballerCard>(initCard)}}};
});

}  // namespace

// A name that is missing or not a string gives an empty text.
std::string cardName(const Card& card) {
    Value n = card.get("name");
    return n.isString() ? n.asString() : std::string();
}

// Only qualities 4 to 6 have a colour. Quality 5 takes the second row, 225, 136, 38, which becomes
// about 0.88, 0.53, 0.15. The alpha of 1 is a placeholder that changeInfoForHandlBook replaces
// with the curtain's own.
std::optional<engine::Color> curtainColor(long long quality) {
    static const unsigned char rgb[3][3] = {{225, 58, 176}, {225, 136, 38}, {225, 80, 58}};
    if (quality < 4 || quality > 6) return std::nullopt;
    const auto* c = rgb[quality - 4];
    return engine::Color{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
}

void FootballerCard::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card,
                          double x, double y, int pageNo, int countNo) {
    // All three checks run before a member is set, so a refused tile has loaded no layout.
    check(agent != nullptr && !agent->removed(), "FootballerCard needs an agent");
    check(parent != nullptr, "FootballerCard needs a parent node");
    check(card != nullptr, "FootballerCard needs a card");
    rtAgent = agent;
    page = pageNo, count = countNo;
    // The loader takes a parent record and not a bare node, so the node is wrapped in one.
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    ccb = gameui::newCCB(rtAgent, father, kCardLayout, &symbols, &selectors).root;
    setPosition(x, y);
    cardData = std::move(card);
    // Needs both the card and the members found by the layout load, so it can run only after those
    // steps.
    draw();
    roleaction = roleaction::create(rtAgent);
    if (auto bt = member("bt_role_button"); bt && bt->getNode()) funcs::SamplerEffectPng(bt->getNode());
}

void FootballerCard::draw() {
    // Everything the card before may have switched on goes first, so a tile
    // drawn again never keeps another card's fame, stars or name.
    for (const char* b : kBadges) showMember(b, false);
    for (int i = 1; i <= 4; ++i) showMember("frame_role_fame_" + std::to_string(i), false);
    for (int i = 1; i <= 5; ++i) showMember("bg_role_star" + std::to_string(i), false);
    for (const char* f : {"font_expcard_name", "font_role_name", "font_role_lv"})
        setSysText(member(f), sysfonts::sysfont14(), "");
    // The resting state is that of an ordinary card, with the banner on and the training name off.
    // The training branch below swaps the two.
    showMember("font_expcard_name", false);
    showMember("frame_role_banner", true);

    const Card& card = *cardData;
    // Adds a new portrait to the holder without removing an earlier one; updataFootballCards does
    // that before it calls draw.
    if (auto holder = member("frame_role_role"); holder && holder->getNode())
        teamer = cards::createSmallCard(holder->getNode(), cards::lookOf(card));
    if (card.isTrainingCard()) {
        showMember("frame_role_banner", false);
        showMember("font_expcard_name", true);
        setSysText(member("font_expcard_name"), sysfonts::sysfont14(), cardName(card));
    } else {
        // The value itself is part of the member name: 3 shows frame_role_fame_3, one of the four
        // hidden above.
        showMember("frame_role_fame_" + std::to_string(card.visibility()), true);
        setSysText(member("font_role_name"), sysfonts::sysfont14(), cardName(card));
        setSysText(member("font_role_lv"), sysfonts::sysfont14(), std::to_string(card.lv()));
        if (int line = card.location(); line >= 1 && line <= 4) showMember(kBadges[line - 1], true);
        // The layout has five stars, so a value of 7 lights all five and 0 lights none.
        for (int i = 1; i <= std::min(card.intsylv(), 5); ++i) showMember("bg_role_star" + std::to_string(i), true);
    }
    if (auto plate = member("bg_role_cardcolor"); plate && plate->getNode()) {
        if (auto c = qualityColor(card.quality())) {
            // The plate's current alpha goes into the mask colour in place of the one that came
            // with the quality colour.
            c->a = static_cast<float>(plate->getNode()->alpha());
            plate->getNode()->setMaskColor(*c);
        }
    }
}

// A coordinate left out counts as 0 and does not keep its present value: passing only x = 5 moves
// the tile to 5, 0.
void FootballerCard::setPosition(std::optional<double> x, std::optional<double> y) {
    if (ccb) ccb->getNode()->setPosition(x.value_or(0), y.value_or(0));
}

// Changes the flag and the highlight together and calls no listener, so code can deselect a tile
// without setting off its callback.
void FootballerCard::clearSelectState() {
    selectState = false;
    showMember("s9_role_s", false);
}

void FootballerCard::setSelectState() {
    selectState = true;
    showMember("s9_role_s", true);
}

// The three listener methods below all bind through here to the same button, each with its own
// handling of selectState.
void FootballerCard::listen(std::function<void()> fn) { onTap("bt_role_button", rtAgent, std::move(fn)); }

// Each tap toggles the tile. The callback gets the card when it becomes selected and null when it
// is deselected, so two taps on a fresh tile report the card and then null.
void FootballerCard::addTapListener(std::function<void(const cards::CardPtr&)> callback) {
    // An empty callback is replaced by one that does nothing, because the handler calls it without
    // a test.
    selectCallback = callback ? std::move(callback) : [](const cards::CardPtr&) {};
    std::weak_ptr<FootballerCard> self = std::static_pointer_cast<FootballerCard>(shared_from_this());
    auto cb = selectCallback;
    listen([self, cb] {
        auto p = self.lock();
        if (!p) return;
        soundDispose::train_5();
        if (p->selectState) {
            p->clearSelectState();
            cb(nullptr);
        } else {
            p->setSelectState();
            cb(p->cardData);
        }
    });
}

// Taps here only select. A second tap reports the card again, and the highlight stays until
// clearSelectState is called.
void FootballerCard::addSelctListener(std::function<void(const cards::CardPtr&)> callback) {
    std::weak_ptr<FootballerCard> self = std::static_pointer_cast<FootballerCard>(shared_from_this());
    listen([self, callback] {
        auto p = self.lock();
        if (!p) return;
        soundDispose::train_5();
        p->setSelectState();
        if (callback) callback(p->cardData);
    });
}

// The card is reported on both changes, with the new state beside it, unlike addTapListener, which
// sends null on deselection.
void FootballerCard::addSellSelectListner(std::function<void(const cards::CardPtr&, bool)> callback) {
    std::weak_ptr<FootballerCard> self = std::static_pointer_cast<FootballerCard>(shared_from_this());
    listen([self, callback] {
        auto p = self.lock();
        if (!p) return;
        soundDispose::train_5();
        // The state changes before the callback runs, so the callback already sees the tile as it
        // will stay.
        p->selectState ? p->clearSelectState() : p->setSelectState();
        if (callback) callback(p->cardData, p->selectState);
    });
}

// A null card is ignored and the old one stays. The old portrait is removed first because draw
// adds another. Selection is not touched, so a selected tile remains selected with its new card.
void FootballerCard::updataFootballCards(cards::CardPtr card) {
    if (!card) return;
    cardData = std::move(card);
    if (teamer) teamer->remove();
    teamer.reset();
    draw();
}

void FootballerCard::show() {
    if (ccb) ccb->show();
}
void FootballerCard::hide() {
    if (ccb) ccb->hide();
}
bool FootballerCard::isVisible() const { return ccb && ccb->getNode() && ccb->getNode()->visible(); }

void FootballerCard::startAni() {
    if (rtAgent->removed()) return;
    roleaction->startAction(symbols);
    // An earlier star effect is removed first, so repeated calls do not stack effects on the same
    // nodes.
    if (stars_) stars_->remove();
    Value data = timelines::load(kCardStarsTimeline);
    if (!data.isTable()) return;
    stars_ = Action::create(rtAgent, nullptr, data, ActionLayout{nullptr, gameui::symbolNodes(symbols), Value()});
    stars_->playAction("bg");
}

// startAni and remove can leave an already removed action in stars_, so holding a pointer does not
// prove that it is playing.
bool FootballerCard::starsPlaying() const { return stars_ && !stars_->removed(); }

void FootballerCard::showInField(bool on) {
    flag = on;
    if (on) showMember("bg_role_infield", true);
}

// An owned card only loses its banner. Otherwise the portrait and fame frames give way to the
// curtain, tinted for qualities 4 to 6 and left in its own colour for the rest. Call it after
// drawing, since draw turns the banner on again for ordinary cards.
void FootballerCard::changeInfoForHandlBook(bool owned) {
    isShowRole = owned;
    showMember("frame_role_banner", false);
    if (owned) return;
    showMember("frame_role_role", false);
    for (int i = 1; i <= 4; ++i) showMember("frame_role_fame_" + std::to_string(i), false);
    showMember("bg_role_curtain", true);
    auto curtain = member("bg_role_curtain");
    if (auto c = curtainColor(cardData->quality()); c && curtain && curtain->getNode()) {
        c->a = static_cast<float>(curtain->getNode()->alpha());
        curtain->getNode()->setMaskColor(*c);
    }
}

// Calling it again replaces the running effect. If the agent is gone or the timeline is not a
// table, the method returns early and the callback is not called.
void FootballerCard::addNewCardAction(std::function<void()> callback) {
    if (rtAgent->removed()) return;
    showMember("frame_role_newcardaction", true);
    auto nodes = gameui::symbolNodes(symbols);
    bestfit::bestFit(nodes);
    removeNewCardAction();
    // The removal just above hid this frame, so it has to be shown again before the timeline
    // plays.
    showMember("frame_role_newcardaction", true);
    Value data = newCardTimeline();
    if (!data.isTable()) return;
    newCard_ = Action::create(rtAgent, nullptr, data, ActionLayout{nullptr, nodes, Value()});
    newCard_->playAction("bg", callback ? std::move(callback) : std::function<void()>(nop));
}

// Works with no effect running as well, which addNewCardAction and remove both count on.
void FootballerCard::removeNewCardAction() {
    if (newCard_) newCard_->remove();
    newCard_.reset();
    showMember("frame_role_newcardaction", false);
}

// No value leaves the tag as it is, while 0 is a real count and is shown.
void FootballerCard::setExpCardNum(std::optional<long long> n) {
    if (!n) return;
    showMember("frame_role_count_tag", true);
    setSysText(member("font_role_count_tag"), sysfonts::sysfont14(), std::to_string(*n));
}

void FootballerCard::showCancelImg() {
    showMember("bg_role_cancle", true);
    auto badge = member("bg_role_cancle");
    // A held tween means the badge is already pulsing, so repeated calls do not start a second one
    // on the same node.
    if (btTip || !badge || !badge->getNode()) return;
    btTip = gameui::trailer::breathScale(rtAgent, badge->getNode(), 0.5, 0.1);
}

void FootballerCard::hideCancelImg() {
    showMember("bg_role_cancle", false);
    if (btTip) btTip->cancel();
    // Clearing the pointer is what lets the next showCancelImg start a new pulse.
    btTip.reset();
}

// The effects act on nodes of the layout, so they are stopped while those nodes are still there,
// and the layout goes last.
void FootballerCard::remove() {
    removeNewCardAction();
    if (stars_) stars_->remove();
    hideCancelImg();
    if (ccb) ccb->remove();
}

FootballerCardPtr createFootballerCard(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                                       cards::CardPtr card, double x, double y, int page, int count) {
    // The node and the card travel inside holder values that initCard unwraps. The order here must
    // match the positions it reads.
    Value a[] = {Value(agent),
                 Value(std::make_shared<NodeValue>(parent)),
                 Value(std::make_shared<CardValue>(std::move(card))),
                 Value(x),
                 Value(y),
                 Value(page),
                 Value(count)};
    return construct<FootballerCard>(requireClass(kCardClass), "new", a);
}

namespace CardsSort {

// Orders by quality, then location, then id. The direction flips quality and id, but location
// always rises. Descending, a quality 6 card at location 4 comes before a quality 5 card at
// location 1, which comes before a quality 5 card at location 2. The list passed in is itself left
// sorted by id.
std::vector<cards::CardPtr> sort(std::vector<cards::CardPtr>& list, bool ascending) {
    std::stable_sort(list.begin(), list.end(), [ascending](const cards::CardPtr& a, const cards::CardPtr& b) {
        return ascending ? a->id() < b->id() : a->id() > b->id();
    });
    std::vector<cards::CardPtr> groups[6];
    for (const auto& c : list) {
        int q = c->quality();
        // Such a card is left out, so the result can be shorter than the list given.
        if (q < 1 || q > 6) {
            engine::log::print("CardsSort: card " + std::to_string(c->uuid()) + " has no quality 1 to 6");
            continue;
        }
        groups[q - 1].push_back(c);
    }
    std::vector<cards::CardPtr> out;
    out.reserve(list.size());
    for (int i = 0; i < 6; ++i) {
        // Descending order starts at groups[5], which holds quality 6.
        auto& g = groups[ascending ? i : 5 - i];
        // Stable, so one quality and line keeps the type-id order.
        std::stable_sort(g.begin(), g.end(), [](const cards::CardPtr& a, const cards::CardPtr& b) {
            return a->location() < b->location();
        });
        out.insert(out.end(), g.begin(), g.end());
    }
    return out;
}

// Puts the cards of the formation first and the others after, each part keeping the descending
// order of sort. The list is taken by value, so the reordering inside sort does not reach the
// caller's own.
std::vector<cards::CardPtr> formSort(std::vector<cards::CardPtr> list) {
    auto sorted = sort(list, false);
    const auto& ids = formation::getFormIds();
    std::vector<cards::CardPtr> first, rest;
    // A uuid of 0 never counts as being in the formation, even if the id list holds a 0.
    for (auto& c : sorted)
        (std::find(ids.begin(), ids.end(), c->uuid()) != ids.end() && c->uuid() != 0 ? first : rest).push_back(c);
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

}  // namespace CardsSort

}  // namespace velmora::component
