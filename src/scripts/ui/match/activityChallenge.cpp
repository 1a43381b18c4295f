/*
 * Runs two challenge screens from one class; a Twin supplies the layout, node names, hooks, stage
 * table and numbers in which they differ. Building attaches the energy display, the guide hooks
 * and the buttons, then asks for the tries, and the cards appear only when that reply comes. A
 * tapped card goes through cardTapped, which checks, asks the server and opens the versus screen.
 * Callbacks that need the screen may outlast it, so they hold weak pointers, and the two replies
 * also check live(). Closing reuses the card effect and finishes in a chain of callbacks.
 */
#include "scripts/ui/match/activityChallenge.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/match/choice.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::activityChallenge {

using engine::Value;

namespace {

// The values are positional and follow the field order of Twin. Screens keep a pointer to this
// object, so it has to live as long as they do.
const Twin kClub{"club",
                 "ui.match.club",
                 "res://res/ui/Resources/match_club.ccb",
                 &theTrebleData::stages,
                 "frame_club_content",
                 "font_club_physical",
                 1,
                 clubBlueComp::kClubKind,
                 "guideClub",
                 "guideTurneffect",
                 "bt_match_club_add",
                 "bt_club_close"};
const Twin kCountry{"countryChallenge",
                    "ui.match.countryChallenge",
                    "res://res/ui/Resources/match_country.ccb",
                    &theWorldChampionData::stages,
                    "frame_country_content",
                    "font_country_physical",
                    2,
                    clubBlueComp::kCountryKind,
                    "guidecountryChall",
                    "guidecountryEffect",
                    "bt_match_country_add",
                    "bt_country_close"};

// Weak, so that remembering a screen for current() does not keep it alive.
struct State {
    std::weak_ptr<ChallengeScreen> club, country;
};
State& state() { return engine::moduleState<State>(); }

// Twins are told apart by address: a copy of kClub would land in the country slot.
std::weak_ptr<ChallengeScreen>& slot(const Twin& t) { return &t == &kClub ? state().club : state().country; }

uiManager::ScreenRegistrar clubReg(kClub.module, [](const engine::Agent::Ptr& agent, const Value&,
                                                    const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(ChallengeScreen::make(agent, kClub));
});
uiManager::ScreenRegistrar countryReg(kCountry.module, [](const engine::Agent::Ptr& agent, const Value&,
                                                          const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(ChallengeScreen::make(agent, kCountry));
});

}  // namespace

const Twin& club() { return kClub; }
const Twin& country() { return kCountry; }

nodes_turn_y::Settings carouselSettings() {
    nodes_turn_y::Settings s;
    s.disX = 0;
    s.disY = 400;
    s.time = 0.2;
    s.y = -170;
    s.difBrightness = 0.5;
    s.scissorX = 0;
    s.scissorY = -580;
    s.scissorW = 960;
    s.scissorH = 580;
    return s;
}

ChallengeScreenPtr current(const Twin& twin) { return slot(twin).lock(); }

// The order matters: build reads twin_ and calls weak_from_this, which needs the shared_ptr to
// exist. The slot is filled last, so current() gives the previous screen, if any, while build
// runs.
std::shared_ptr<ChallengeScreen> ChallengeScreen::make(const engine::Agent::Ptr& agent, const Twin& twin) {
    auto s = std::make_shared<ChallengeScreen>();
    s->twin_ = &twin;
    s->build(agent);
    slot(twin) = s;
    return s;
}

void ChallengeScreen::build(const engine::Agent::Ptr& agent) {
    agent_ = agent;
    const Twin& t = *twin_;
    layout_ = component::buildOnOwnStage(agent, t.layout, {t.content, t.energy, t.close});
    component::goWithScreen(agent, layout_);
    rootNode = layout_.root;
    std::weak_ptr<ChallengeScreen> weak = weak_from_this();
    // The event belongs to the account and not to this agent, so the id is kept for the removal
    // below.
    energyListener_ = userInfo::evChangeEnergy().add([weak](long long) {
        if (auto s = weak.lock(); s && s->live()) s->showEnergy();
    });
    agent->destroyed.add([weak] {
        auto s = weak.lock();
        if (!s) return;
        userInfo::evChangeEnergy().remove(s->energyListener_);
        // No carousel exists when the tries never arrived or the stages were unreadable.
        if (s->carousel_) s->carousel_->removeTurn();
        s->layout_.remove();
    });
    showEnergy();

    guideManager::registerHook(agent, t.effectHook, [weak] {
        if (auto s = weak.lock(); s && s->carousel_) s->carousel_->removeDragListeners();
    });
    guideManager::registerHook(agent, t.waitHook, [weak](const guideManager::Next& next, const guideManager::Args&) {
        auto s = weak.lock();
        // Before the tries reply there is no start button to wait for. buildCards resumes the
        // guide once there is one.
        if (!s || s->cards_.empty()) return next.fail("no stage card yet");
        guideManager::waitForTap(next, s->cards_.front()->member(clubBlueComp::kStartButton), s->agent_,
                                 std::string(tutorial::member::frameclubButton));
    });
    registerSelectors(layout_.selectors, {{t.close,
                                           [weak] {
                                               if (auto s = weak.lock()) s->hide();
                                           }},
                                          {t.add, [] {}}});
    debugSelectors(layout_.selectors);

    // The counts in the reply are not used directly; buildCards asks level::getActCount stage by
    // stage.
    level::getTheTrebleTimes([weak](const Error& err, const level::Counts&) {
        auto s = weak.lock();
        if (!s || !s->live()) return;
        if (err) {
            // A code of the error table has been shown; the screen stays without cards.
            if (!netHelper::alreadyShown(err))
                engine::log::print(std::string(s->twin_->name) + ": no tries record: " + err.text());
            return;
        }
        s->buildCards();
    });
}

void ChallengeScreen::showEnergy() {
    Value max = userInfo::getEnergyMax();
    component::setSysText(
        layout_.member(twin_->energy), sysfonts::sysfont18(),
        engine::numberText(static_cast<std::int64_t>(userInfo::getEnergyCount())) + "/" + engine::numberText(max));
}

void ChallengeScreen::buildCards() {
    const auto& stages = twin_->stages();
    // Checked before anything is added, since the loop indexes stages up to kCount. On a mismatch
    // cards_, holders_ and carousel_ stay empty.
    if (stages.size() != static_cast<std::size_t>(activityStages::kCount)) {
        engine::log::print(std::string(twin_->name) + ": the activity stages could not be read; no cards");
        return;
    }
    auto content = layout_.node(twin_->content);
    stack_ = engine::Node::create();
    content->addChild(stack_);
    std::weak_ptr<ChallengeScreen> weak = weak_from_this();
    for (int k = 1; k <= activityStages::kCount; ++k) {
        const auto& stage = stages[static_cast<std::size_t>(k - 1)];
        auto holder = engine::Node::create();
        stack_->addChild(holder);
        auto card = clubBlueComp::create(agent_, holder, k, stage, twin_->kind);
        card->showStart(false);
        // Odd cards start at x -800 and even ones at 960, so they come in from alternating sides
        // in the enter effect.
        holder->setPosition(k % 2 == 0 ? 960 : -800, 0);
        card->setChallengeTime(level::getActCount(stage.stageId));
        card->addMenuListener([weak](const clubBlueComp::CardPtr& c) {
            if (auto s = weak.lock(); s && s->live()) s->cardTapped(c);
        });
        // Both lists grow together, so index k - 1 means the same stage in each; the carousel's
        // callback, which counts from 1, depends on it.
        holders_.push_back(holder);
        cards_.push_back(card);
    }
    cards_.front()->showStart(true);
    carousel_ = nodes_turn_y::Nodes_turn_y::create(
        content, agent_, holders_,
        [weak](int k, bool on) {
            auto s = weak.lock();
            if (s && k >= 1 && k <= static_cast<int>(s->cards_.size()))
                s->cards_[static_cast<std::size_t>(k - 1)]->showStart(on);
        },
        carouselSettings());
    carousel_->createTurn();
    // Only now do both hooks have something to act on: a first card and a carousel.
    guideManager::resume(agent_);
    effect_ = newUIChangeEffect(agent_);
    effect_->cardsEffOneByOne(holders_, tweenTables::lists(tweenTables::kClubCard, "oneCardEnterArgs"), 0);
}

void ChallengeScreen::cardTapped(const clubBlueComp::CardPtr& card) {
    int place = card->flag;
    auto id = card->args.stageId;
    // The level is checked before the tries, so a locked stage shows its level text even if it has
    // no tries left. Either refusal returns before anything is sent or remembered.
    if (userInfo::getLV() < activityStages::unlockLevel(place)) {
        component::createLevelStart(agent_, activityStages::lockedText(place));
        return;
    }
    if (auto refusal = level::actStageRefusal(id)) {
        createConfirm::create(agent_, nop, *refusal, 6);
        return;
    }
    std::weak_ptr<ChallengeScreen> weak = weak_from_this();
    int nation = twin_->nation;
    level::reqPrepare(kContinent, nation, 1, id, [weak, id](const Error& err, const level::MatchRecord& record) {
        auto s = weak.lock();
        if (!s || !s->live()) return;
        // A shown error, an unknown one or a record that failed its check: nothing opens.
        if (err || !record) {
            if (err && !netHelper::alreadyShown(err))
                engine::log::print(std::string(s->twin_->name) + ": level.prepare refused: " + err.text());
            return;
        }
        auto vs = uiManager::getUI(s->agent_, Value(), Value("garenaVs"));
        if (vs) vs->show({Value(static_cast<long long>(id)), Value(1), scene::inputValue(record)});
    });
    // Remembered before the reply: the result screen comes back here by it.
    level::setChallAreaId(kContinent);
    level::setChallMode(nation);
    level::setChallCountryId(1);
    level::setChallLevelId(id);
}

// The object can outlive its nodes through a shared_ptr held elsewhere, so a locked weak pointer
// alone does not prove the screen is usable. Each link is tested before the next is followed.
bool ChallengeScreen::live() const {
    return layout_.root && layout_.root->getNode() && layout_.root->getNode()->alive() && agent_ && !agent_->removed();
}

void ChallengeScreen::show(const engine::Values& args) {
    if (layout_.stage) layout_.stage->show();
    shownNow_ = true;
    // Replaced at every show; the empty list from tryShow clears an earlier callback.
    close_ = args.empty() ? Value() : args[0];
}

void ChallengeScreen::onHide(const engine::Values&) {
    // closing_ is not reset, so one instance runs the closing sequence once, however often hide is
    // called.
    if (closing_) return;
    closing_ = true;
    tipbox::tip(agent_);
    std::weak_ptr<ChallengeScreen> weak = weak_from_this();
    auto done = [weak] {
        auto s = weak.lock();
        if (!s) return;
        choice::endClosing(s->agent_, s->layout_, s->effect_, [weak] {
            auto s = weak.lock();
            if (!s) return;
            // Cleared before the opener's callback runs, so that tryShow from inside it would show
            // and not hide. The locked pointer keeps the screen alive through both calls.
            s->shownNow_ = false;
            if (s->carousel_) s->carousel_->removeTurn();
            if (s->close_.isFunction()) s->close_.call();
            eventCollection::evRefreshDailyQuest()();
        });
    };
    // Without cards no enter effect was made, so one is created for closing.
    if (!effect_) effect_ = newUIChangeEffect(agent_);
    // Input stays locked until one frame after the fifth card has started; the callback comes 0.5 s later.
    effect_->cardsEffOneByOne(holders_, tweenTables::lists(tweenTables::kClubCard, "oneCardCloseArgs"), 0, done);
}

void ChallengeScreen::tryShow() { shownNow_ ? hide() : show({}); }

bool ChallengeScreen::press(const std::string& selector) const {
    return component::fireTap(layout_.selectors, selector);
}

}  // namespace velmora::activityChallenge
