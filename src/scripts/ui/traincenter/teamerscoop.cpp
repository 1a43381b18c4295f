/*
 * Works in two stages over one set of tiles: with no target a tap picks the footballer to improve,
 * and with a target the taps mark the cards to be consumed. The tiles are built once and then
 * shown, hidden and moved by layOut(), with their own select state as the sole record of what is
 * marked. start() checks and may ask for confirmation, send() makes the request, and refresh()
 * reloads the target after the result has been presented. closed_ is set on closing and makes
 * answers that arrive later do nothing.
 */
#include "scripts/ui/traincenter/teamerscoop.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace velmora::teamerscoop {

using engine::Value;
using traincenter::enableIn;
using traincenter::showIn;

namespace {
// Registers the screen under its module name during static initialisation.
auto reg = component::registerScreen<ScoopScreen>(kModule);
constexpr const char* kStart = "bt_trainscoop_start";
}  // namespace

std::shared_ptr<ScoopScreen> current() { return component::currentScreen<ScoopScreen>(); }

// Reads the cards here because onShow() builds its tiles from that list. The change pulse runs
// from now on, while the prompt pulse waits for onShow().
std::shared_ptr<ScoopScreen> ScoopScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<ScoopScreen>();
    s->buildLayout(opener, kLayout,
                   {"frame_trainscoop_target_content", "frame_trainscoop_role", kStart, "bt_trainscoop_close",
                    "font_trainscoop_successrate", "font_trainscoop_spendgold"});
    guideManager::registerSymbols(opener, "train_scoop", s->layout.symbols);
    s->change_ = traincenter::Pulse(opener, s->member("frame_trainscoop_changerole"), false);
    s->change_.start();
    s->prompt_ = traincenter::Pulse(opener, s->member("bg_trainscoop_rolefont"), true);
    s->readCards();
    s->header_.build(opener, s->layout, "frame_trainscoop_gold", "font_trainscoop_card");
    std::weak_ptr<ScoopScreen> weak = s;
    // Marks the first tile and makes its card the target, the same two steps a real tap leads to.
    guideManager::registerHook(opener, "guideScoopSelectCards", [weak] {
        auto p = weak.lock();
        if (!p || p->tiles.empty()) return;
        p->tiles.front()->setSelectState();
        p->chooseTarget(p->tiles.front()->cardData);
    });
    // Marks the second tile as material, so at least two tiles are needed. Without a target the
    // rate is not worked out, as materialTapped() reads the target.
    guideManager::registerHook(opener, "guideEatSelectCards", [weak] {
        auto p = weak.lock();
        if (!p || p->tiles.size() < 2) return;
        p->tiles[1]->setSelectState();
        enableIn(p->layout, kStart, true);
        if (p->target) p->materialTapped(false);
    });
    debugSelectors(s->layout.selectors);
    registerSelectors(s->layout.selectors, {{kStart,
                                             [weak] {
                                                 if (auto p = weak.lock()) p->start();
                                             }},
                                            {"bt_trainscoop_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    return s;
}

// Has to run again after cards are consumed, since both lists are filtered from this one.
void ScoopScreen::readCards() { ordered = component::CardsSort::formSort(cards::getMyCards()); }

// Walks all tiles, hidden ones included, in tile order and not in tap order. A mark left on a
// hidden tile would therefore count, which is why changing lists clears the marks first.
std::vector<std::int64_t> ScoopScreen::selection() const {
    std::vector<std::int64_t> out;
    for (const auto& t : tiles)
        if (t->selectState && t->cardData) out.push_back(t->cardData->uuid());
    return out;
}

traincenter::ScoopCardPtr ScoopScreen::tileOf(std::int64_t uuid) const {
    for (const auto& t : tiles)
        if (t->cardData && t->cardData->uuid() == uuid) return t;
    return nullptr;
}

// Reads the colour back from the label: red has green 0 and white has green 1, so 0.5 separates
// the two that writeRate() sets.
bool ScoopScreen::rateRed() const {
    auto w = member("font_trainscoop_successrate");
    auto n = w ? w->getNode() : nullptr;
    return n && n->maskColor().g < 0.5f;
}

// Sets the state with no target. The tiles are built on the first showing and reused after that.
void ScoopScreen::onShow(const engine::Values&) {
    showIn(layout, "frame_trainscoop_role_bg", true);
    showIn(layout, "frame_trainscoop_role_show", false);
    showIn(layout, "frame_trainscoop_changerole", false);
    if (!built_) buildTiles();
    showTargetList();
    showIn(layout, "frame_trainscoop_yellowfont", false);
    component::setSysText(member("font_trainscoop_warn"), sysfonts::sysfont14(), kHintChoose);
    enableIn(layout, kStart, false);
    prompt_.start();
    guideManager::resume(agent);
}

void ScoopScreen::buildTiles() {
    built_ = true;
    auto content = layout.node("frame_trainscoop_target_content");
    auto strip = traincenter::newStripHolder(content);
    holder_ = strip.moved;
    std::weak_ptr<ScoopScreen> weak = shared_from_this();
    for (const auto& card : ordered) {
        // Tiles exist just for cards that may be a target. A card that qualifies solely as
        // material gets none, and layOut() passes over it.
        if (!trainRules::scoopTarget(*card)) continue;
        auto tile = traincenter::createScoopCard(agent, strip.tiles, card, 0, 0);
        tile->showInField(formation::checkCardInFormation(card->uuid()));
        tile->addTapListener([weak](const cards::CardPtr& picked) {
            auto p = weak.lock();
            if (!p || p->closed_) return;
            // A null card means the tile was deselected. That is ignored while choosing a target,
            // but matters for materials because the rate has to go down again.
            if (!p->target) {
                if (picked) p->chooseTarget(picked);
            } else {
                p->materialTapped(picked != nullptr);
            }
        });
        tiles.push_back(tile);
    }
}

// Fires the tile's own button handler, so selection and listeners behave as for a real tap.
void ScoopScreen::tapTile(std::int64_t uuid) {
    if (auto t = tileOf(uuid)) component::fireTap(t->selectors, "bt_role_button");
}

// Hides all tiles, then shows those of the list in its order. Cards without a tile leave no gap,
// because positions and the scroll length follow listed and not the list passed in.
void ScoopScreen::layOut(const std::vector<cards::CardPtr>& list) {
    listed.clear();
    for (const auto& t : tiles) t->hide();
    for (const auto& card : list)
        if (auto t = tileOf(card->uuid())) {
            listed.push_back(t);
            // The tile is already in listed, so tileX() gets a position counted from 1: the first
            // tile asks for tileX(1).
            t->setPosition(traincenter::tileX(listed.size()), 0);
            t->show();
        }
    // Moves the strip back to its left end, so a short list does not open scrolled out of view.
    if (holder_) holder_->setPosition(0, holder_->position().y);
    scroll_.bind(agent, layout.node("frame_trainscoop_target_content"), holder_, listed.size());
    showIn(layout, "frame_trainscoop_nocard", listed.empty());
}

void ScoopScreen::showTargetList() {
    std::vector<cards::CardPtr> list;
    for (const auto& c : ordered)
        if (trainRules::scoopTarget(*c)) list.push_back(c);
    for (const auto& t : tiles) t->clearSelectState();
    layOut(list);
}

void ScoopScreen::setStars(int stars) {
    // With 3 stars the first three are shown, and 4 and 5 are hidden again in case an earlier
    // target had them.
    for (int i = 1; i <= 5; ++i) showIn(layout, "bg_trainscoop_star" + std::to_string(i), i <= stars);
}

void ScoopScreen::writeRate(int value, bool red) {
    auto w = member("font_trainscoop_successrate");
    component::setSysText(w, sysfonts::sysfont18(), std::to_string(value) + "%");
    if (w && w->getNode()) w->getNode()->setMaskColor(red ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1});
}

// target is assigned first because displayTarget() and showMaterials() both read it. The prompt
// stops since its request has been met.
void ScoopScreen::chooseTarget(const cards::CardPtr& card) {
    target = card;
    displayTarget();
    prompt_.stop();
    showIn(layout, "frame_trainscoop_role_bg", false);
    showIn(layout, "frame_trainscoop_role_show", true);
    showMaterials();
}

// Shows the target's big card and resets rate and price to zero; showMaterials() has to follow to
// fill in the real price.
void ScoopScreen::displayTarget() {
    if (bigCard) bigCard->remove();
    auto holder = member("frame_trainscoop_role");
    bigCard = component::createBigRole(agent, holder, target, true);
    holder->getNode()->setScale(0.5);
    std::weak_ptr<ScoopScreen> weak = shared_from_this();
    // A tap on the big card gives the target up and returns to the first stage.
    bigCard->addListener([weak] {
        if (auto p = weak.lock(); p && p->target && !p->closed_) p->clearTarget();
    });
    showIn(layout, "frame_trainscoop_changerole", true);
    writeRate(0, false);
    component::setSysText(member("font_trainscoop_spendgold"), sysfonts::sysfont18(), "0");
    component::setSysText(member("font_trainscoop_warn"), sysfonts::sysfont14(), kHintTarget);
    setStars(target->intsylv());
    // After a refresh the target is a newly read record, so its tile has to be given that record
    // too.
    if (auto t = tileOf(target->uuid())) t->updataFootballCards(target);
    showIn(layout, "frame_trainscoop_yellowfont", true);
}

// Expects a target. Filters the cards against it, resets the marks and the rate, and works out the
// price that send() will use.
void ScoopScreen::showMaterials() {
    std::vector<cards::CardPtr> list;
    for (const auto& c : ordered)
        if (trainRules::scoopMaterial(*c, *target)) list.push_back(c);
    // The tap that chose the target left its tile marked; uncleared, selection() would count the
    // target among its own materials.
    for (const auto& t : tiles) t->clearSelectState();
    layOut(list);
    writeRate(0, false);
    setStars(target->intsylv());
    // A five-star target has no chance: the tiles keep their earlier text.
    if (auto c = trainRules::scoopChance(target->intsylv())) {
        chance = *c;
        for (const auto& t : tiles) t->setRate(chance);
    }
    for (const auto& t : tiles) t->turnShow();
    cost = target->scoopExp();
    component::setSysText(member("font_trainscoop_spendgold"), sysfonts::sysfont18(), engine::numberText(cost));
}

// Runs after a mark is set or removed and recomputes the rate from the number marked and the
// target's stars. A target with five stars gets a notice instead and does not enable the start
// button.
void ScoopScreen::materialTapped(bool selected) {
    if (target->intsylv() >= 5) {
        createConfirm::create(agent, nullptr, kFullStars, 6);
        return;
    }
    enableIn(layout, kStart, true);
    auto rate = trainRules::scoopRate(selection().size(), target->intsylv());
    writeRate(rate.value, rate.capped);
    // The notice about the full rate comes on adding a card, not on removing one that leaves the
    // rate capped. The rate turns red in both cases.
    if (rate.capped && selected) {
        std::weak_ptr<engine::Agent> weakAgent = agent;
        createConfirm::create(
            agent,
            [weakAgent] {
                if (auto a = weakAgent.lock()) guideManager::resume(a);
            },
            kFullRate, 6);
    }
}

// The marks are checked here because removing the last one leaves the button enabled.
void ScoopScreen::start() {
    if (closed_ || !target || !traincenter::enabledIn(layout, kStart)) return;
    auto sel = selection();
    if (sel.empty()) return;
    std::vector<cards::CardPtr> picked;
    for (auto uuid : sel) picked.push_back(cards::getCards(uuid));
    // Gives a text when the marked cards call for a confirmation; without one the request goes out
    // directly.
    auto warning = trainRules::consumeWarning(picked, "特训");
    if (!warning) return send();
    std::weak_ptr<ScoopScreen> weak = shared_from_this();
    createConfirm::create(
        agent,
        [weak] {
            if (auto p = weak.lock(); p && !p->closed_) p->send();
        },
        *warning, 1);
}

// Reads the marks again, as it may run from the confirmation some time after start().
void ScoopScreen::send() {
    auto sel = selection();
    if (sel.empty() || !target) return;
    // Disabled at the send, so a second tap sends nothing.
    enableIn(layout, kStart, false);
    auto held = cards::getCards(target->uuid());
    // Taken before the request, because the result view compares it with the record afterwards.
    // The held record is preferred over target, which may be an older copy.
    snapshot = trainRules::snapshot(held ? *held : *target, true);
    // Copied because refresh() runs before the gold is booked and showMaterials() overwrites cost
    // with the price of the next attempt.
    double spent = cost;
    std::weak_ptr<ScoopScreen> weak = shared_from_this();
    cards::intsy(target->uuid(), sel, [weak, spent](const Error& err, std::int64_t uuid) {
        auto p = weak.lock();
        if (!p || p->closed_) return;
        if (netHelper::alreadyShown(err)) return;
        if (err) {
            warning("err------->" + err.text());
            return;
        }
        // Disabled once more, since a material tapped while the request was under way enables the
        // button again.
        enableIn(p->layout, kStart, false);
        auto refreshed = cards::getCards(uuid);
        if (!refreshed) return;
        p->presenter = teamerscoopaction::create(p->agent);
        p->presenter->scoopResult(p->snapshot, trainRules::afterRecord(*refreshed), [weak, uuid, spent] {
            auto q = weak.lock();
            if (!q || q->closed_) return;
            q->refresh(uuid);
            userInfo::setGold(-spent, kSpendKind);
        });
    });
}

// Rereads the cards first, so consumed ones drop out of the list and their tiles stay hidden. If
// the card cannot be found, the old target and its view remain.
void ScoopScreen::refresh(std::int64_t uuid) {
    readCards();
    auto refreshed = cards::getCards(uuid);
    if (!refreshed) return;
    target = refreshed;
    displayTarget();
    showMaterials();
}

// Undoes chooseTarget() and showMaterials(). target is reset before the list is rebuilt, so the
// next tile tap counts as choosing a target.
void ScoopScreen::clearTarget() {
    if (bigCard) bigCard->remove();
    bigCard.reset();
    for (const auto& t : tiles) t->clearSelectState();
    target.reset();
    prompt_.start();
    showIn(layout, "frame_trainscoop_role_bg", true);
    showIn(layout, "frame_trainscoop_role_show", false);
    // The material stage set the tiles turning; they are stopped here and their position label is
    // shown again further down.
    for (const auto& t : tiles) t->stopTurn();
    showTargetList();
    writeRate(0, false);
    component::setSysText(member("font_trainscoop_spendgold"), sysfonts::sysfont18(), "0");
    for (const auto& t : tiles) t->showPosNode();
    component::setSysText(member("font_trainscoop_warn"), sysfonts::sysfont14(), kHintChoose);
    showIn(layout, "frame_trainscoop_yellowfont", false);
    enableIn(layout, kStart, false);
    showIn(layout, "frame_trainscoop_changerole", false);
}

// closed_ is set first so that callbacks still pending find it. The tiles stop turning before the
// list lets go of them.
void ScoopScreen::onClose() {
    closed_ = true;
    for (const auto& t : tiles) t->stopTurn();
    prompt_.stop();
    tiles.clear();
    listed.clear();
    header_.remove();
    change_.stop();
    eventCollection::evRefreshDailyQuest()();
}

}  // namespace velmora::teamerscoop
