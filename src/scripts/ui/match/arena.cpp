/*
 * Runs the arena screen: it fills in the player's side at once, while the rank and the opponents
 * arrive later through callbacks. `make` wires the buttons, starts both requests and resumes a
 * cool-down that is still running. A refresh stores its start time, locks the button through
 * `startCountdown` and asks for both again; `tick` counts down to `endCountdown`, which unlocks
 * it. A tap on a card leads to `challenge`, which needs the rank that `askRank` delivered.
 * Callbacks hold the screen weakly and check `live` before they draw, since a reply or a timer can
 * outlast the layout.
 */
#include "scripts/ui/match/arena.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/arena.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/match/matchPictures.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace velmora::arenaScreen {

using engine::Value;

namespace {

// The object exists for its construction, which registers the screen class under its module name
// during static initialisation.
auto reg = component::registerScreen<ArenaScreen>(kModule);

void notice(const engine::Agent::Ptr& agent, const char* text) { createConfirm::create(agent, nullptr, text, 6); }

// Strings pass through and numbers are formatted; any other value, nil included, becomes empty
// text.
std::string shown(const Value& v) {
    if (v.isString()) return v.asString();
    return v.isNumber() ? engine::numberText(v.asNumber()) : std::string();
}

long long now() { return engine::Engine::get().deviceSeconds(); }

}  // namespace

std::shared_ptr<ArenaScreen> current() { return component::currentScreen<ArenaScreen>(); }

std::shared_ptr<ArenaScreen> ArenaScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<ArenaScreen>();
    // Has to be set before the builders run: `askRank`, `buildOpponents` and `startCountdown` copy
    // this weak pointer into their callbacks, and an empty one would make every callback return
    // early.
    s->self_ = s;
    s->buildLayout(
        agent, kLayout,
        {"frame_arena_team", "frame_arena_news", "bt_arena_update", "bt_arena_update_move", "font_arena_update_time"});
    audioManager::setMusic(kMusic);
    std::weak_ptr<ArenaScreen> weak = s;
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    // The resting height is taken before any countdown moves the node. Both slides are computed
    // from it, so reading it after `startCountdown` would shift the button for good.
    s->moveRestY_ = s->layout.node("bt_arena_update_move")->position().y;
    s->member("font_arena_update_time")->hide();
    // Wraps a method as a button handler that does nothing once the screen is gone or no longer
    // live.
    auto on = [weak](void (ArenaScreen::*fn)()) {
        return [weak, fn] {
            if (auto p = weak.lock(); p && p->live()) ((*p).*fn)();
        };
    };
    registerSelectors(s->layout.selectors, {{"bt_arena_close",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }},
                                            {"bt_arena_update", on(&ArenaScreen::refresh)},
                                            {"bt_arena_rank",
                                             [weak] {
                                                 if (auto p = weak.lock(); p && p->live())
                                                     uiManager::showUI(p->agent, Value(), Value("rank"),
                                                                       {Value(kRankTab)});
                                             }},
                                            {"bt_arena_remainder_add", on(&ArenaScreen::buyTries)},
                                            {"bt_arena_physical_add", [] { userInfo::buyEnergy(); }},
                                            // The gate shows the help text in place of this.
                                            {"bt_arena_q", [] {}},
                                            {"bt_arena_shop", [] {}},
                                            {"bt_arena_reward", [] {}}});
    debugSelectors(s->layout.selectors);
    // Only the fifth opponent's card takes touches until it is tapped; the tap challenges too.
    guideManager::registerHook(agent, std::string(kGuideHook),
                               [weak](const guideManager::Next& next, const guideManager::Args&) {
                                   auto p = weak.lock();
                                   // Cards exist only after the server's list has arrived, so the
                                   // hook can run too early and then fails; `buildOpponents`
                                   // resumes the guide once the cards are in place.
                                   if (!p || p->cards.size() < 5) return next.fail("no fifth opponent");
                                   auto name = std::string(tutorial::member::arenaTeamSelection);
                                   guideManager::waitForTap(next, p->cards[4]->member(name), p->agent, name);
                               });
    s->fillOwn();
    s->askRank();
    s->buildOpponents();
    s->buildNews();
    long long last = userInfo::getArenaRefreshLastTime();
    // With a refresh stored at 1000 and the screen opened at 1250, 1000 + 600 - 1250 leaves 350
    // seconds. Opened at 1700 the result is -100, which the lower bound turns into 0, and the
    // button stays as the layout made it.
    long long remaining = std::max(0LL, last + kCoolDown - now());
    if (remaining != 0) s->startCountdown(remaining);
    return s;
}

// True while both the layout's root node and the agent are still there. Holding a shared pointer
// to the screen is not enough, because the object can outlive its nodes.
bool ArenaScreen::live() const {
    return layout.root && layout.root->getNode() && layout.root->getNode()->alive() && agent && !agent->removed();
}

void ArenaScreen::fillOwn() {
    matchPictures::teamLogo(agent, layout.node("frame_arena_teamlogo"), userInfo::getResId().value_or(0), "arena");
    component::setSysText(member("font_arena_lv"), sysfonts::sysfont18(), std::to_string(userInfo::getLV()));
    component::setSysText(member("font_arena_fightpower"), sysfonts::sysfont18(),
                          std::to_string(formation::getFightAndLeader().power));
    component::setSysText(member("font_arena_teamname"), sysfonts::sysfont20(), shown(userInfo::getName()));
    // Written once: a purchase made here does not redraw it.
    component::setSysText(member("font_arena_physical"), sysfonts::sysfont18(),
                          std::to_string(userInfo::getEnergyCount()) + "/" + shown(userInfo::getEnergyMax()));
    showTries();
}

void ArenaScreen::showTries() {
    component::setSysText(member("font_arena_remainder"), sysfonts::sysfont20(),
                          std::to_string(userInfo::getArenaRest()));
}

void ArenaScreen::showRank() {
    // An unknown rank is drawn as empty text, not as 0.
    component::setSysText(member("font_arena_rank"), sysfonts::sysfont18(), rank ? std::to_string(*rank) : "");
}

void ArenaScreen::askRank() {
    std::weak_ptr<ArenaScreen> weak = self_;
    arena::getRank([weak](const Error& err, const Value& r) {
        auto p = weak.lock();
        // On an error the earlier rank is kept, so a failed request after a refresh leaves the old
        // number in use for `challenge`.
        if (err || !p || !p->live()) return;
        p->rank = engine::record::wholeOf(r);
        p->showRank();
    });
}

void ArenaScreen::buildOpponents() {
    // The old cards leave the screen at once, before the new list is known. Every call creates a
    // new holder, and that holder's identity ties a reply to the request that asked for it.
    if (holder) holder->remove();
    cards.clear();
    holder = engine::Node::create();
    layout.node("frame_arena_team")->addChild(holder);
    std::weak_ptr<ArenaScreen> weak = self_;
    std::weak_ptr<engine::Node> weakHolder = holder;
    arena::getList([weak, weakHolder](const Error& err, const Value& list) {
        auto p = weak.lock();
        auto h = weakHolder.lock();
        // A refused list leaves no opponents; a list for a holder replaced since is dropped.
        if (err || !p || !p->live() || !h || h != p->holder) return;
        // The list is indexed from 1, while `cards` is filled from 0; the fifth opponent is
        // therefore `cards[4]`.
        for (std::size_t k = 1; k <= list.length(); ++k) {
            auto card = arenaWidgets::createArenaTeamSelection(p->agent, h, list.get(Value(static_cast<double>(k))));
            card->initTeamInfo();
            // Card 1 stands at 0, card 2 at 190 and card 3 at 380. Only the first keeps full size.
            card->setPos(kCardSpacing * static_cast<double>(k - 1), 0);
            if (k != 1) card->setScale(kCardScale);
            // The screen owns the cards and the cards are given this listener, so capturing the
            // screen strongly could keep both alive in a cycle.
            card->addTeamListener([weak](const Value& entry, arenaWidgets::CreateArenaTeamSelection&) {
                if (auto s = weak.lock(); s && s->live()) s->challenge(entry);
            });
            p->cards.push_back(card);
        }
        guideManager::resume(p->agent);
    });
}

void ArenaScreen::buildNews() {
    news.clear();
    if (newsView) newsView->remove();
    newsView = funcs::createScrollView(agent, member("frame_arena_news"), kNewsWidth, kNewsHeight);
    // Without a container there is nowhere to put rows, and `news` stays empty.
    if (!newsView || !newsView->container) return;
    for (int k = 1; k <= kNewsRows; ++k) {
        auto row = arenaWidgets::createArenaNewsSelection(agent, newsView->container);
        row->initInfo();
        // The rows start at 0, 35, 70, 105 and 140. The content is 5 * 35 = 175 high against a
        // view of 100, which is why it has to scroll.
        row->setPos(0, kNewsRowHeight * (k - 1));
        row->addNewListener([] {});  // the fight-back does nothing yet
        news.push_back(row);
    }
    newsView->setContentSize(kNewsWidth, kNewsRowHeight * kNewsRows);
    newsView->setScroll();
    newsView->setScissor(0, -5, kNewsWidth, kNewsHeight + 5);
}

bool ArenaScreen::updateEnabled() const { return component::buttonEnabled(member("bt_arena_update")); }

void ArenaScreen::refresh() {
    if (!updateEnabled()) return;  // a disabled button's tap, however it came
    // Stored from the same device clock that `make` subtracts later; a time from another clock
    // would make the resumed cool-down wrong.
    userInfo::setArenaRefreshLastTime(Value(now()));
    startCountdown(kCoolDown);
    buildOpponents();
    askRank();
}

// Replaces any running timer and slide, so two countdowns never lower `left` together. The button
// is disabled first, which makes `refresh` refuse further taps until `endCountdown` has finished
// its slide.
void ArenaScreen::startCountdown(long long seconds) {
    if (countdown) agent->cancel(countdown);
    transition::cancelTransition(tween);
    left = seconds;
    component::setButtonEnabled(member("bt_arena_update"), false);
    auto move = layout.node("bt_arena_update_move");
    std::weak_ptr<ArenaScreen> weak = self_;
    // The target comes from the resting height and not from the current one, so an interrupted
    // slide cannot add up: with a rest of 200 the node goes to 170 wherever it starts. The time
    // label appears only when the slide is over.
    tween = transition::move(agent, move, kUpdateSeconds, {}, {}, move->position().x, moveRestY_ - kUpdateRise,
                             [weak](const transition::TransitionPtr&) {
                                 if (auto p = weak.lock(); p && p->live()) p->member("font_arena_update_time")->show();
                             });
    countdown = agent->interval(1, [weak] {
        if (auto p = weak.lock(); p && p->live()) p->tick();
    });
}

void ArenaScreen::tick() {
    // The check comes before the decrement, so zero is shown for one full tick: from 3 the ticks
    // write 2, 1 and 0, and the fourth ends the countdown.
    if (left <= 0) return endCountdown();
    --left;
    component::setSysText(member("font_arena_update_time"), sysfonts::sysfont16(),
                          kTimePrefix + funcs::formatTime(static_cast<double>(left)));
}

void ArenaScreen::endCountdown() {
    if (countdown) agent->cancel(countdown);
    // Zero means no timer is running, so `startCountdown` and `onClose` do not cancel a finished
    // one.
    countdown = 0;
    member("font_arena_update_time")->hide();
    auto move = layout.node("bt_arena_update_move");
    std::weak_ptr<ArenaScreen> weak = self_;
    // The button takes taps again only after the slide back has ended, not at the moment the time
    // runs out.
    tween = transition::move(agent, move, kUpdateSeconds, {}, {}, move->position().x, moveRestY_,
                             [weak](const transition::TransitionPtr&) {
                                 if (auto p = weak.lock(); p && p->live())
                                     component::setButtonEnabled(p->member("bt_arena_update"), true);
                             });
}

void ArenaScreen::challenge(const Value& entry) {
    // No tries left: a count below 0 is none as well.
    if (userInfo::getArenaRest() <= 0) return notice(agent, kNoTriesText);
    if (!rank) {
        engine::log::print("arena: the own rank has not arrived yet; no challenge sent");
        return;
    }
    auto theirs = engine::record::wholeOf(entry.get("rank"));
    // A smaller number is the better rank. With own rank 50 an opponent at 80 is refused, since 50
    // < 80, while one at 20 or at 50 is allowed. An entry without a whole rank gets the same
    // notice.
    if (!theirs || *rank < *theirs) return notice(agent, kLowerRankText);
    std::weak_ptr<ArenaScreen> weak = self_;
    // The agent is captured strongly beside the weak screen, so the versus screen can still open
    // when this screen has gone before the reply.
    auto a = agent;
    arena::challengeTeam(entry.get("id"), [weak, a](const Error& err, const level::MatchRecord& record) {
        if (err || !record) {
            // No record to play: nothing opens and the try stays unspent.
            if (!netHelper::alreadyShown(err))
                engine::log::print("arena: arena.challenge refused with " + err.text() + "; no match");
            return;
        }
        if (!a->removed())
            if (auto vs = uiManager::getUI(a, Value(), Value("garenaVs")))
                vs->show({Value(), Value(), scene::inputValue(record), Value(1)});
        // The try is settled now, before the match is played.
        userInfo::costArenaRest(-1);
        // The screen is looked up only after the try has been settled, so closing it early does
        // not change what the match costs. The rank moves only on a win whose record carries one;
        // a loss or a record without a rank keeps the old number.
        auto p = weak.lock();
        if (p && record->win && *record->win == 1 && record->rank) p->rank = static_cast<long long>(*record->rank);
        if (!p || !p->live()) return;
        p->showTries();
        p->showRank();
    });
}

void ArenaScreen::buyTries() {
    // Only the tries are redrawn when the purchase calls back; the energy text stays as `fillOwn`
    // wrote it.
    std::weak_ptr<ArenaScreen> weak = self_;
    arena::buyChallengeTime([weak] {
        if (auto p = weak.lock(); p && p->live()) p->showTries();
    });
}

void ArenaScreen::onClose() {
    // Stops the timer and the slide so that neither goes on working on a closing layout.
    if (countdown) agent->cancel(countdown);
    countdown = 0;
    transition::cancelTransition(tween);
    audioManager::setMusic(kMainMusic);
}

void ArenaScreen::onHide(const engine::Values& args) {
    StageScreen::onHide(args);  // onClose, then the opener's callback
    // Releases this screen's references to the cards after the base class has finished closing,
    // and before the daily quest event is fired.
    cards.clear();
    eventCollection::evRefreshDailyQuest()();
}

}  // namespace velmora::arenaScreen
