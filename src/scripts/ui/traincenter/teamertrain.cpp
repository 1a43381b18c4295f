/*
 * Lets the player pick one footballer, feed other cards to him for experience, and see the level
 * he would reach. Taps on the card strip first choose the target and then the materials; every
 * change to the materials recomputes the experience and cost from the whole selection. A timer
 * fades between the present state and a preview worked out locally. Starting takes a UI lock, may
 * ask for confirmation, sends the request, plays the result effect, then rereads the owned cards
 * and rebuilds the strip. Selection is kept by card uuid, because tiles are made gradually and a
 * card can be selected before its tile exists.
 */
#include "scripts/ui/traincenter/teamertrain.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/ui/traincenter/successBack.hpp"

namespace velmora::teamertrain {

using cards::CardPtr;
using engine::Value;

namespace {

// Holds the screen weakly, so this module state does not keep it alive and current() returns null
// once it is gone.
struct State {
    std::weak_ptr<TeamerTrainScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(TeamerTrainScreen::make(agent));
});

const component::ScrollPhysics kPhysics{2000, 3000, 1500, 1500};
// The target's fields copied into the snapshot that the result effect gets as the state before
// feeding.
constexpr const char* kSnapshotFields[] = {"roleId",   "resId", "name", "lv",  "maxLv", "quality",
                                           "location", "str",   "bal",  "spe", "sho",   "pas",
                                           "dri",      "awa",   "int",  "fig", "ste"};

std::string num(double v) { return engine::numberText(v); }

// Either test is enough: an id above 7000000 or the card's own training flag.
bool isExpCard(const Card& c) { return c.id() > 7000000 || c.isTrainingCard(); }

// Null when the layout has no such member or the member is not a ButtonSwitch, so callers test the
// result before use.
std::shared_ptr<gameui::ButtonSwitch> switchOf(const component::PopupLayout& layout, int i) {
    return std::dynamic_pointer_cast<gameui::ButtonSwitch>(layout.member("bt_switch_trainremove_" + std::to_string(i)));
}

}  // namespace

double requirement(long long lv, long long quality) {
    double x = static_cast<double>(lv - 1);
    return std::floor((2.5 * x * x + 2.5 * x + 100) * ((static_cast<double>(quality) - 1) * 0.15 + 1));
}

// Carries the gained experience over level by level. With level 1, quality 1, nexp 20, need 100
// and gain 200, the total of 220 pays 100 and leaves 120; level 2 takes 105 and leaves 15; level 3
// needs 115, so the result is level 3 with 15/115. The comparison is strict, so a total equal to
// the need stays on the level with a full bar.
Preview preview(long long lv, long long quality, double nexp, double need, long long maxLv, double gain) {
    int levels = 0;
    while (need < nexp + gain) {
        // Bounds the loop for very large gains; what has not been spent by then is still added to
        // nexp below.
        if (levels == kMaxPreviewLevels) {
            engine::log::print("teamertrain: preview stopped after " + num(kMaxPreviewLevels) + " levels");
            break;
        }
        gain = nexp + gain - requirement(lv, quality);
        // The old progress went into gain on the line above, so it must be cleared or the next
        // round would count it twice.
        nexp = 0;
        ++lv;
        need = requirement(lv, quality);
        ++levels;
    }
    nexp += gain;
    // The cap applies to the returned level only; the loop itself runs without regard to maxLv.
    return Preview{lv >= maxLv ? maxLv : lv, nexp, need};
}

// Returns the warning for the first card that earns one, so selection order decides between the
// two texts. Within one card the quality test comes before the trained test. Null entries are
// skipped, and nullopt means no confirmation is needed.
std::optional<std::string> warningFor(const std::vector<CardPtr>& selected) {
    for (const auto& c : selected) {
        if (!c) continue;
        if (c->quality() > 3) return std::string(kWarnGrade);
        if (c->lv() > 1 || c->number("nexp") > 0) return std::string(kWarnTrained);
    }
    return std::nullopt;
}

std::shared_ptr<TeamerTrainScreen> current() { return state().screen.lock(); }

// Builds the screen hidden; show() fills the strip and reveals it. The callbacks registered here
// hold the screen weakly, so the opener's agent and the global events do not keep it alive.
std::shared_ptr<TeamerTrainScreen> TeamerTrainScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<TeamerTrainScreen>();
    s->agent = opener;
    s->layout = component::buildOnOwnStage(
        opener, kLayout,
        {"frame_trainremove_target_content", "frame_trainremove_role", "frame_trainremove_0", "frame_trainremove_1",
         "bt_trainremove_start", "bt_trainremove_close", "frame_trainremove_gold"});
    component::goWithScreen(opener, s->layout);
    s->rootNode = s->layout.root;
    s->layout.root->hide();
    state().screen = s;
    guideManager::registerSymbols(opener, "train_remove", s->layout.symbols);
    s->readCards();
    s->startPrompt();
    if (auto change = s->layout.node("frame_trainremove_changerole"))
        s->changeRole_ = gameui::trailer::breathScale(opener, change, 0.5, 0.1);
    for (int p = 0; p < 2; ++p) {
        std::string suffix = p == 0 ? "" : "_1";
        if (auto holder = s->layout.node("frame_trainremove_exp" + suffix)) {
            s->bars_[p] = barProgress::newBarProgress(holder, kBar, kBarWidth, kBarHeight, "right", 0);
            if (p == 1) funcs::SamplerEffectPng(holder);
        }
        // Remembers where each marker rests in the layout. Later moves are computed from this x
        // and not from the current one, so repeated updates don't add up.
        if (auto marker = s->layout.node("bg_remove_explight_" + std::to_string(p)))
            s->markerX_[p] = marker->position().x;
    }
    std::weak_ptr<TeamerTrainScreen> weak = s;
    s->gold = component::createGoldShow(opener, s->layout.member("frame_trainremove_gold"));
    s->gold->setGold(static_cast<double>(userInfo::getGold()));
    s->gold->addListener();
    auto goldId = userInfo::evChangeGold().add([weak] {
        if (auto p = weak.lock(); p && p->gold) p->gold->setGold(static_cast<double>(userInfo::getGold()));
    });
    auto countId = eventCollection::evCardsUpdata().add([weak](int left) {
        if (auto p = weak.lock()) p->writeCount(left);
    });
    // The two events live outside this screen, so their listeners are removed when the opener's
    // agent is destroyed.
    opener->destroyed.add([goldId, countId] {
        userInfo::evChangeGold().remove(goldId);
        eventCollection::evCardsUpdata().remove(countId);
    });
    s->writeCount(std::nullopt);
    s->presenter = teamertrainAction::create(opener);

    // The strip: tiles hang from their centres, so the moved node sits half a tile in.
    auto content = s->layout.node("frame_trainremove_target_content");
    s->stripInner_ = engine::Node::create();
    s->stripInner_->setPosition(kTileStep / 2, kTouchHeight / 2);
    content->addChild(s->stripInner_);
    // The moved node sits inside the offset one and starts at x 0, which lets makeTilesAhead read
    // the scrolled distance straight from its position.
    s->strip_ = engine::Node::create();
    s->stripInner_->addChild(s->strip_);
    s->scroll = component::createHorizontalScroll(opener, content, kTileStep, kTouchWidth, kTouchHeight, kVisibleWidth,
                                                  kPhysics, s->strip_);

    // Plays the player's first tap for the guide: the tile is marked selected before tapped()
    // runs. tileOf makes the tile if the strip has not reached it yet, and an empty strip is
    // reported as a failure so the guide gets an answer.
    guideManager::registerHook(opener, "guideSelectCards",
                               [weak](const guideManager::Next& next, const guideManager::Args&) {
                                   auto p = weak.lock();
                                   if (!p || p->built.empty()) return next.fail("guideSelectCards: no footballer card");
                                   auto tile = p->tileOf(p->built.front());
                                   tile->setSelectState();
                                   p->tapped(tile, tile->getCard());
                                   next();
                               });
    guideManager::registerHook(opener, "selectCards",
                               [weak](const guideManager::Next& next, const guideManager::Args&) {
                                   auto p = weak.lock();
                                   if (!p || p->list.empty()) return next.fail("selectCards: no material shown");
                                   component::setButtonEnabled(p->layout.member("bt_trainremove_start"), true);
                                   // Only marks the tile; recompute() then reads the mark, updates
                                   // the sums and sets the start button from the selection.
                                   if (auto tile = p->tileOf(p->list.front()->uuid())) tile->setSelectState();
                                   p->recompute();
                                   next();
                               });
    component::setButtonEnabled(s->layout.member("bt_trainremove_start"), false);
    registerSelectors(s->layout.selectors, {{"bt_trainremove_start",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->start();
                                             }},
                                            {"bt_trainremove_close",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }},
                                            {"bt_trainremove_warn", [] {}}});
    debugSelectors(s->layout.selectors);
    return s;
}

void TeamerTrainScreen::readCards() {
    myCards = cards::getMyCards();
    expCards = cards::getMyExpCards();
    // The stable sort puts low quality first and keeps the order cards::getMyExpCards gave among
    // cards of equal quality.
    std::stable_sort(expCards.begin(), expCards.end(),
                     [](const CardPtr& a, const CardPtr& b) { return a->quality() < b->quality(); });
}

// Uses the count an event brings, or adds up both kinds of owned card when none is given.
void TeamerTrainScreen::writeCount(std::optional<long long> count) {
    long long n = count ? *count : static_cast<long long>(cards::getMyCardsNum() + cards::getMyExpCardsNum());
    component::setSysText(layout.member("font_trainremove_card"), sysfonts::sysfont18(),
                          num(static_cast<double>(n)) + "/" + num(static_cast<double>(userInfo::getMyCardsMax())));
}

void TeamerTrainScreen::startPrompt() {
    // Ends an earlier run first, so calling this twice never leaves two pulses on the same node.
    stopPrompt();
    auto font = layout.node("bg_trainremove_rolefont");
    if (!font) return;
    // The pulse gets an agent of its own, so stopPrompt can remove everything that belongs to it
    // without touching the screen's agent.
    promptAgent_ = agent->newAgent();
    prompt_ = gameui::trailer::breathScale(promptAgent_, font, 0.5, 0.1);
}

void TeamerTrainScreen::stopPrompt() {
    if (prompt_) prompt_->cancel();
    prompt_.reset();
    if (promptAgent_) promptAgent_->remove();
    promptAgent_.reset();
}

// Lays out all the player's footballers as possible targets and hooks up the three quality
// switches. The guide resumes last, because its hooks need a strip that has been laid out.
void TeamerTrainScreen::show(const engine::Values&) {
    if (hidden_) return;
    layout.root->show();
    component::setSysText(layout.member("font_trainremove_warn"), sysfonts::sysfont14(), kHintNoTarget);
    if (auto w = layout.member("frame_trainremove_role_bg")) w->show();
    layoutList(component::CardsSort::formSort(myCards), true);
    std::weak_ptr<TeamerTrainScreen> weak = shared_from_this();
    for (int i = 1; i <= 3; ++i) {
        std::string name = "bt_switch_trainremove_" + std::to_string(i);
        component::attachDirectly(layout.selectors, {{name + "_evOn",
                                                      [weak, i] {
                                                          if (auto p = weak.lock()) p->toggleQuality(i, true);
                                                      }},
                                                     {name + "_evOff", [weak, i] {
                                                          if (auto p = weak.lock()) p->toggleQuality(i, false);
                                                      }}});
    }
    refreshSwitches();
    if (auto w = layout.member("frame_trainremove_yellowfont")) w->hide();
    guideManager::resume(agent);
}

namespace {
// Tiles made when a list is laid out: the strip's visible width (947 / 138)
// and a margin; the rest follow kTilesPerFrame a frame, those in view first.
constexpr std::size_t kTilesAtOnce = 10, kTilesPerFrame = 8;
}  // namespace

// May create the tile as a side effect, from the card remembered at its first layout. Returns null
// only for a uuid that has never been laid out.
component::FootballerCardPtr TeamerTrainScreen::tileOf(std::int64_t uuid) {
    if (auto it = tiles.find(uuid); it != tiles.end()) return it->second;
    auto seen = firstSeen_.find(uuid);
    return seen == firstSeen_.end() ? nullptr : makeTile(seen->second);
}

bool TeamerTrainScreen::allTilesMade() const {
    return std::all_of(list.begin(), list.end(), [this](const CardPtr& c) { return tiles.count(c->uuid()) != 0; });
}

// Asks the tile first, since its card can be replaced by a newer one, and falls back to the card
// first laid out. An unknown uuid makes at() throw, so pass only uuids that have been in the
// strip.
const CardPtr& TeamerTrainScreen::cardOf(std::int64_t uuid) const {
    auto it = tiles.find(uuid);
    return it != tiles.end() ? it->second->getCard() : firstSeen_.at(uuid);
}

// The tile owns the selection state once it exists; before that selectedAhead_ does. select() and
// makeTile keep a uuid from being tracked in both.
bool TeamerTrainScreen::selected(std::int64_t uuid) const {
    auto it = tiles.find(uuid);
    return it != tiles.end() ? it->second->selectState : selectedAhead_.count(uuid) != 0;
}

void TeamerTrainScreen::select(std::int64_t uuid, bool on) {
    if (auto it = tiles.find(uuid); it != tiles.end()) {
        on ? it->second->setSelectState() : it->second->clearSelectState();
    } else if (on) {
        selectedAhead_.insert(uuid);
    } else {
        selectedAhead_.erase(uuid);
    }
}

// Where a tile stands for the list shown: its place, or hidden when the list lacks its card.
void TeamerTrainScreen::placeTile(const component::FootballerCardPtr& tile, std::size_t index) const {
    // An index at or past the end means the card is not in the current list; makeTile gets exactly
    // that value when its search finds nothing.
    if (index >= list.size()) return tile->hide();
    tile->setPosition(static_cast<double>(index) * kTileStep, 0);
    tile->show();
    tile->showInField(formation::checkCardInFormation(list[index]->uuid()));
}

// Creates the tile, takes over a selection made before it existed, and puts it at its card's place
// in the current list.
component::FootballerCardPtr TeamerTrainScreen::makeTile(const CardPtr& card) {
    std::int64_t uuid = card->uuid();
    auto tile = component::createFootballerCard(agent, strip_, card, 0, 0);
    std::weak_ptr<TeamerTrainScreen> weak = shared_from_this();
    // The listener is stored with the tile, so a strong pointer to the tile in it would form a
    // cycle and keep the tile alive.
    std::weak_ptr<component::FootballerCard> weakTile = tile;
    tile->addTapListener([weak, weakTile](const CardPtr& c) {
        auto p = weak.lock();
        auto t = weakTile.lock();
        if (p && t) p->tapped(t, c);
    });
    tiles[uuid] = tile;
    // erase returns 1 only if the card was selected ahead, so the mark moves to the tile and
    // leaves the set in one step.
    if (selectedAhead_.erase(uuid)) tile->setSelectState();
    auto at = std::find_if(list.begin(), list.end(), [uuid](const CardPtr& c) { return c->uuid() == uuid; });
    placeTile(tile, static_cast<std::size_t>(at - list.begin()));
    return tile;
}

// Makes up to `count` missing tiles of the list shown, those in view first.
void TeamerTrainScreen::makeTilesAhead(std::size_t count) {
    // Scrolling moves the strip to negative x. With a step of 138 and the strip at -300, first is
    // 2, so the first pass tries indexes 2 to 11; the second pass then starts at 0 and fills
    // whatever is missing. Both passes draw on the same count.
    double scrolled = std::max(0.0, -strip_->position().x);
    auto first = std::min(list.size(), static_cast<std::size_t>(scrolled / kTileStep));
    for (std::size_t pass = 0; pass < 2 && count > 0; ++pass)
        for (std::size_t i = pass == 0 ? first : 0; i < list.size() && count > 0; ++i) {
            if (pass == 0 && i >= first + kTilesAtOnce) break;
            if (tiles.count(list[i]->uuid())) continue;
            makeTile(list[i]);
            --count;
        }
}

// Shows a new list with the tiles already made: those in it move to their new places, the others
// are hidden but kept for later lists. Pass clearSelection false to keep the marks, as a
// reordering needs.
void TeamerTrainScreen::layoutList(std::vector<CardPtr> cardsShown, bool clearSelection) {
    list = std::move(cardsShown);
    if (clearSelection) {
        // Clears every tile, also those not shown, because selection() covers all cards ever laid
        // out and would otherwise count a hidden one.
        for (auto& [uuid, tile] : tiles) tile->clearSelectState();
        selectedAhead_.clear();
    }
    std::set<std::int64_t> on;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::int64_t uuid = list[i]->uuid();
        // emplace succeeds only for a new uuid, so built lists each card once, in the order of
        // first appearance.
        if (firstSeen_.emplace(uuid, list[i]).second) built.push_back(uuid);
        if (auto it = tiles.find(uuid); it != tiles.end()) placeTile(it->second, i);
        on.insert(uuid);
    }
    for (const auto& [uuid, tile] : tiles)
        if (!on.count(uuid)) tile->hide();
    // Must come before makeTilesAhead, which reads this position to decide which tiles are in
    // view.
    strip_->setPosition(0, strip_->position().y);
    makeTilesAhead(kTilesAtOnce);
    // Uses the full list size, not the number of tiles made, so the scroll range is right while
    // tiles are still being added.
    scroll->bindScollNode(static_cast<int>(list.size()));
    if (auto w = layout.member("frame_trainremove_nocard")) list.empty() ? w->show() : w->hide();
    // A running maker reads list afresh on each frame, so it picks up the new list by itself and a
    // second one is not needed.
    if (tileMaker_ || allTilesMade()) return;
    std::weak_ptr<TeamerTrainScreen> weak = shared_from_this();
    tileMaker_ = agent->enterFrame.add([weak](double, double) {
        auto p = weak.lock();
        if (!p || p->hidden_) return;
        p->makeTilesAhead(kTilesPerFrame);
        if (!p->allTilesMade()) return;
        // Removes itself once the list is complete; the zero lets a later layoutList start a new
        // maker.
        p->agent->enterFrame.remove(p->tileMaker_);
        p->tileMaker_ = 0;
    });
}

// Gives the uuids in the order the cards were first laid out, which need not be the order now on
// the strip.
std::vector<std::int64_t> TeamerTrainScreen::selection() const {
    std::vector<std::int64_t> out;
    for (auto uuid : built)
        if (selected(uuid)) out.push_back(uuid);
    return out;
}

std::vector<std::int64_t> TeamerTrainScreen::shownIds() const {
    std::vector<std::int64_t> out;
    for (const auto& c : list) out.push_back(c->uuid());
    return out;
}

// The tap's meaning depends on the phase: first it picks the target, afterwards it changes the
// materials. The material branch needs no arguments, since recompute() reads all the marks again.
void TeamerTrainScreen::tapped(const component::FootballerCardPtr& tile, const CardPtr& card) {
    if (!materialPhase()) {
        if (!card) return;
        if (static_cast<double>(card->lv()) >= card->maxLv()) {
            // A card at its top level can't be a target, so its mark is taken back before the
            // message appears.
            tile->clearSelectState();
            createConfirm::create(agent, nullptr, kCapped, 6);
            return;
        }
        chooseTarget(card);
        return;
    }
    recompute();
    refreshSwitches();
}

// Experience cards come first, then the sorted footballers. Locked footballers, the target itself
// and those in the formation are left out; experience cards are added without these checks. Needs
// a target to be set.
std::vector<CardPtr> TeamerTrainScreen::materialList() const {
    std::vector<CardPtr> footballers;
    for (const auto& c : myCards)
        if (!c->number("locked") && c->uuid() != target->uuid() && !formation::checkCardInFormation(c->uuid()))
            footballers.push_back(c);
    auto sorted = component::CardsSort::sort(footballers, true);
    std::vector<CardPtr> out = expCards;
    out.insert(out.end(), sorted.begin(), sorted.end());
    return out;
}

void TeamerTrainScreen::chooseTarget(const CardPtr& card) {
    // Set first, because showTarget and materialList both read it.
    target = card;
    showTarget();
    stopPrompt();
    if (auto w = layout.member("frame_trainremove_role_bg")) w->hide();
    if (auto w = layout.member("frame_trainremove_role_show")) w->show();
    // Clearing the selection here drops the mark from the tap that chose the target, so he is not
    // counted as his own material.
    layoutList(materialList(), true);
    for (const char* m : {"frame_trainremove_switch", "frame_trainremove_yellowfont"})
        if (auto w = layout.member(m)) w->show();
    if (auto w = layout.member("bt_trainremove_warn")) w->hide();
    refreshSwitches();
}

// Redraws the target's panel from scratch and resets gain and cost to zero. It is also used after
// a feed, so callers that still need the old cost must save it first.
void TeamerTrainScreen::showTarget() {
    if (bigCard) bigCard->remove();
    bigCard = component::createBigRole(agent, layout.member("frame_trainremove_role"), target, true);
    if (auto holder = layout.node("frame_trainremove_role")) holder->setScale(0.5, 0.5);
    std::weak_ptr<TeamerTrainScreen> weak = shared_from_this();
    // A tap on the big card gives the target up and returns the strip to the choice of
    // footballers.
    bigCard->addListener([weak] {
        if (auto p = weak.lock(); p && p->target) p->clearTarget();
    });
    if (auto w = layout.member("frame_trainremove_changerole")) w->show();
    gain = cost = 0;
    auto f14 = sysfonts::sysfont14();
    component::setSysText(layout.member("font_trainremove_getexp"), f14, "0");
    component::setSysText(layout.member("font_trainremove_spendgold"), f14, "0");
    double nexp = target->number("nexp"), need = target->upgradeExp();
    // Guards against a need of zero, which would make the share infinite or not a number; the bar
    // then stays empty.
    double share = need > 0 ? nexp / need : 0;
    component::setSysText(layout.member("font_trainremove_lv"), sysfonts::sysfont18(),
                          num(static_cast<double>(target->lv())));
    component::setSysText(layout.member("font_trainremove_exp"), f14, num(nexp) + "/" + num(need));
    if (auto b = bars_[0] ? std::dynamic_pointer_cast<BarProgress>(bars_[0]->presentation()) : nullptr)
        b->setValue(share);
    if (auto m = layout.node("bg_remove_explight_0"))
        m->setPosition(markerX_[0] + 2 + kMarkerRun * share, m->position().y);
    component::setSysText(layout.member("font_trainremove_warn"), f14, kHintTarget);
    if (auto t = tileOf(target->uuid())) t->updataFootballCards(target);
    restartPreview();
}

// Goes back to choosing a target. The preview timer keeps running, but without a target its next
// tick only restores the present-state panel.
void TeamerTrainScreen::clearTarget() {
    if (bigCard) bigCard->remove();
    bigCard.reset();
    target.reset();
    startPrompt();
    if (auto w = layout.member("frame_trainremove_role_bg")) w->show();
    if (auto w = layout.member("frame_trainremove_role_show")) w->hide();
    layoutList(component::CardsSort::formSort(myCards), true);
    if (auto w = layout.member("frame_trainremove_switch")) w->hide();
    if (auto w = layout.member("bt_trainremove_warn")) w->show();
    for (int i = 1; i <= 3; ++i) {
        if (auto sw = switchOf(layout, i)) sw->setState(false);
        if (auto mark = layout.member("bg_switch_trainremove_" + std::to_string(i) + "_s")) mark->hide();
    }
    component::setSysText(layout.member("font_trainremove_warn"), sysfonts::sysfont14(), kHintNoTarget);
    component::setButtonEnabled(layout.member("bt_trainremove_start"), false);
    for (const char* m : {"frame_trainremove_yellowfont", "frame_trainremove_changerole"})
        if (auto w = layout.member(m)) w->hide();
}

// Sums the whole selection again instead of adding or subtracting one card, so taps, switches and
// the guide can all use it without drifting apart.
void TeamerTrainScreen::recompute() {
    gain = cost = 0;
    auto ids = selection();
    for (auto uuid : ids) {
        const auto& c = cardOf(uuid);
        gain += c->eatedExp();
        cost += c->eatCost();
    }
    auto f14 = sysfonts::sysfont14();
    component::setSysText(layout.member("font_trainremove_getexp"), f14, num(gain));
    component::setSysText(layout.member("font_trainremove_spendgold"), f14, num(cost));
    component::setButtonEnabled(layout.member("bt_trainremove_start"), !ids.empty());
}

// A switch is usable only while the list holds a card of its quality; otherwise its mark is hidden
// too.
void TeamerTrainScreen::refreshSwitches() {
    for (int i = 1; i <= 3; ++i) {
        bool any = std::any_of(list.begin(), list.end(), [i](const CardPtr& c) { return c->quality() == i; });
        if (auto sw = switchOf(layout, i)) sw->setEnabled(any);
        if (!any)
            if (auto mark = layout.member("bg_switch_trainremove_" + std::to_string(i) + "_s")) mark->hide();
    }
}

bool TeamerTrainScreen::switchEnabled(int quality) const {
    auto sw = switchOf(layout, quality);
    return sw && sw->enabled;
}

bool TeamerTrainScreen::startEnabled() const { return component::buttonEnabled(layout.member("bt_trainremove_start")); }

void TeamerTrainScreen::toggleQuality(int quality, bool on) {
    if (!materialPhase()) return;
    if (auto mark = layout.member("bg_switch_trainremove_" + std::to_string(quality) + "_s"))
        on ? mark->show() : mark->hide();
    // This also selects experience cards of that quality, and cards whose tiles do not exist yet.
    for (const auto& c : list)
        if (c->quality() == quality) select(c->uuid(), on);
    if (on) {
        // The footballers of that quality come first among the footballers; experience cards stay ahead.
        std::vector<CardPtr> exp, front, rest;
        // The experience test comes first, so such a card keeps its place whatever its quality.
        // With E an experience card and footballers A, B, C of quality 1, 2, 1, switching on
        // quality 2 turns E A B C into E B A C. Switching off leaves the order alone.
        for (const auto& c : list) (isExpCard(*c) ? exp : c->quality() == quality ? front : rest).push_back(c);
        exp.insert(exp.end(), front.begin(), front.end());
        exp.insert(exp.end(), rest.begin(), rest.end());
        // The selection was made just above, so it must not be cleared here.
        layoutList(std::move(exp), false);
    }
    recompute();
}

// ---- the preview ----

void TeamerTrainScreen::restartPreview() {
    // Cancels the old timer first, so each new target or refresh leaves a single one running.
    stopPreview();
    std::weak_ptr<TeamerTrainScreen> weak = shared_from_this();
    previewTimer_ = agent->interval(kPreviewPeriod, [weak] {
        if (auto p = weak.lock()) p->tick();
    });
}

void TeamerTrainScreen::stopPreview() {
    if (previewTimer_) agent->cancel(*previewTimer_);
    previewTimer_.reset();
}

// Swaps the two panels in steps: fade out the visible one, rewrite the preview and exchange them,
// then fade in the other. With no materials or no target it goes straight back to the present
// state.
void TeamerTrainScreen::tick() {
    auto current = layout.node("frame_trainremove_0"), next = layout.node("frame_trainremove_1");
    if (selection().empty() || !target) {
        current->setAlpha(1);
        current->show();
        next->hide();
        panelShown_ = 0;
        return;
    }
    auto from = panelShown_ == 0 ? current : next, to = panelShown_ == 0 ? next : current;
    std::weak_ptr<engine::Node> weakFrom = from, weakTo = to;
    social::animate(agent, kPanelFade, [weakFrom](double f) {
        if (auto n = weakFrom.lock()) n->setAlpha(1 - f);
    });
    std::weak_ptr<TeamerTrainScreen> weak = shared_from_this();
    agent->timeout(kPanelFade, [weak, weakFrom, weakTo] {
        auto p = weak.lock();
        auto a = weakFrom.lock();
        auto b = weakTo.lock();
        if (!p || !a || !b || p->hidden_) return;
        // Written between the two fades, so the numbers follow the selection at that moment and
        // don't change in full view.
        if (p->target) p->writePreview();
        a->hide();
        b->show();
        p->panelShown_ = 1 - p->panelShown_;
        social::animate(p->agent, kPanelFade, [weakTo](double f) {
            if (auto n = weakTo.lock()) n->setAlpha(f);
        });
    });
}

void TeamerTrainScreen::writePreview() {
    double e = 0;
    // Sums the selection itself, so the preview does not depend on when recompute() last ran.
    for (auto uuid : selection()) e += cardOf(uuid)->eatedExp();
    auto r = preview(target->lv(), target->quality(), target->number("nexp"), target->upgradeExp(),
                     static_cast<long long>(target->maxLv()), e);
    double share = r.need > 0 ? r.nexp / r.need : 0;
    component::setSysText(layout.member("font_trainremove_lv_1"), sysfonts::sysfont18(),
                          num(static_cast<double>(r.lv)));
    component::setSysText(layout.member("font_trainremove_exp_1"), sysfonts::sysfont14(),
                          num(r.nexp) + "/" + num(r.need));
    if (auto b = bars_[1] ? std::dynamic_pointer_cast<BarProgress>(bars_[1]->presentation()) : nullptr)
        b->setValue(share);
    if (auto m = layout.node("bg_remove_explight_1"))
        m->setPosition(markerX_[1] - 2 + kMarkerRun * share, m->position().y);
}

// Returns -1 when the panel is out of range or has no bar, which a caller can tell from an empty
// bar at 0.
double TeamerTrainScreen::barValue(int panel) const {
    auto b = panel >= 0 && panel < 2 && bars_[panel]
                 ? std::dynamic_pointer_cast<BarProgress>(bars_[panel]->presentation())
                 : nullptr;
    return b ? b->getValue() : -1;
}

// ---- the feed ----

void TeamerTrainScreen::start() {
    // feeding_ stays set from the send until refreshStep or an error, so a second tap in between
    // sends nothing.
    if (!target || feeding_) return;
    auto ids = selection();
    if (ids.empty()) return;
    // The lock passes on to send(), whose paths each have to release it; the warning branch below
    // releases it at once.
    tipbox::lockUI();
    auto looked = cards::getCards(target->uuid());
    std::vector<CardPtr> selected;
    for (auto uuid : ids) selected.push_back(cardOf(uuid));
    auto warning = warningFor(selected);
    if (!warning) return send(looked, ids);
    // The player must be able to answer the dialog, so the lock is lifted here and taken again
    // only on confirmation.
    tipbox::unlockUI();
    std::weak_ptr<TeamerTrainScreen> weak = shared_from_this();
    createConfirm::create(
        agent,
        [weak, ids] {
            auto p = weak.lock();
            if (!p || p->hidden_) return;
            tipbox::lockUI();
            // The target is looked up again, since time has passed while the dialog was open; the
            // materials are those chosen at the tap.
            p->send(cards::getCards(p->target->uuid()), ids);
        },
        *warning, 1);
}

// Expects the UI lock to be held. It is released here if the card is not found, in the reply on an
// error or a closed screen, and otherwise after the result effect.
void TeamerTrainScreen::send(const CardPtr& looked, std::vector<std::int64_t> ids) {
    if (!looked) {
        engine::log::print("teamertrain: the target is no longer owned");
        tipbox::unlockUI();
        return;
    }
    feeding_ = true;
    std::weak_ptr<TeamerTrainScreen> weak = shared_from_this();
    cards::eatCard(looked->uuid(), ids, [weak, looked](const Error& err, std::int64_t) {
        auto p = weak.lock();
        if (err) {
            // However the request ended, the lock taken at start lifts with it.
            tipbox::unlockUI();
            if (p) p->feeding_ = false;
            // Logs only errors that the network helper has not already shown to the player.
            if (!netHelper::alreadyShown(err)) warning("teamertrain: card.eat failed: " + err.text());
            return;
        }
        // The feed went through but there is no screen left to show it, so only the lock is
        // released.
        if (!p || p->hidden_) return tipbox::unlockUI();
        p->fed(looked);
    });
}

void TeamerTrainScreen::fed(const CardPtr& looked) {
    component::setButtonEnabled(layout.member("bt_trainremove_start"), false);
    snapshot = Value::table();
    // Reads from the card looked up before the request, while the state after comes from a new
    // lookup below.
    for (const char* f : kSnapshotFields) snapshot.set(f, looked->get(f));
    // Stops the fading while the effect plays; showTarget in refreshStep starts it again.
    stopPreview();
    auto refreshed = cards::getCards(looked->uuid());
    // If the new lookup finds nothing, the earlier card stands in so the effect still has a record
    // to show.
    Value after = refreshed ? successBack::recordOf(*refreshed) : successBack::recordOf(*looked);
    std::weak_ptr<TeamerTrainScreen> weak = shared_from_this();
    presenter->showEffect(snapshot, after, [weak] {
        if (auto p = weak.lock())
            p->refreshStep();
        else
            tipbox::unlockUI();
    });
}

// Runs when the effect ends: rereads the owned cards, drops the eaten ones from the strip and
// redraws the target. Clears feeding_ so the next feed can start.
void TeamerTrainScreen::refreshStep() {
    feeding_ = false;
    readCards();
    std::map<std::int64_t, CardPtr> owned;
    for (const auto& c : myCards) owned[c->uuid()] = c;
    for (const auto& c : expCards) owned[c->uuid()] = c;
    std::vector<CardPtr> kept;
    for (const auto& c : list)
        if (auto it = owned.find(c->uuid()); it != owned.end()) kept.push_back(it->second);
    layoutList(std::move(kept), true);
    refreshSwitches();
    tipbox::unlockUI();
    // Saved now because showTarget and recompute both reset cost, and the gold update at the end
    // needs the amount of this feed.
    double spent = cost;
    if (auto t = target ? cards::getCards(target->uuid()) : nullptr) {
        target = t;
        showTarget();
    }
    // The selection is empty by now, so this writes zeros and leaves the start button disabled.
    recompute();
    userInfo::setGold(-spent, 1);
}

std::string TeamerTrainScreen::textOf(const std::string& member) const { return social::textOf(layout.member(member)); }

bool TeamerTrainScreen::shown(const std::string& member) const { return component::shownOnScreen(layout, member); }

void TeamerTrainScreen::onHide(const engine::Values&) {
    if (hidden_) return;
    // Set before the cleanup, so a delayed panel swap, the tile maker or a late reply sees a
    // closed screen and stops; it also makes a second call do nothing.
    hidden_ = true;
    layout.root->hide();
    stopPrompt();
    stopPreview();
    if (changeRole_) changeRole_->cancel();
    changeRole_.reset();
    eventCollection::evRefreshDailyQuest()();
    guideManager::resume(agent);
    if (gold) gold->remove();
    gold.reset();
}

}  // namespace velmora::teamertrain
