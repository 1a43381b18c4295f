/*
 * Shows the result of a mini-game and closes it again. run() builds the child agent, the pop-up
 * effect and the layout; showEffect() then fills in texts, bar, grade and stars from the result
 * record and the card's earlier skill entry. A phase guards the buttons: the end of the entry play
 * moves NotReady to Ready, the first close moves it to Closing, and the delayed clean-up sets
 * Removed. Callbacks that outlive a call hold the panel weakly, through self, so they do not keep
 * it alive.
 */
#include "scripts/actions/games/gamesActionEnd.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/createShowShare.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/initCardPassSkillType.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "settings/actions/games/gamesResult.hpp"

namespace velmora::gamesActionEnd {

using engine::Value;

namespace {
constexpr double kBarWidth = 202, kBarHeight = 12;

// Missing or mistyped fields of a record fall back to the given value instead of failing.
double numberIn(const Value& v, double otherwise) { return v.isNumber() ? v.asNumber() : otherwise; }

gameui::WidgetPtr memberOf(const effects::Layout& l, const std::string& name) {
    auto it = l.symbols.find(name);
    return it == l.symbols.end() ? nullptr : it->second;
}
engine::Node::Ptr nodeOf(const effects::Layout& l, const std::string& name) {
    auto w = memberOf(l, name);
    return w ? w->getNode() : nullptr;
}
}  // namespace

// Grades outside 1 to 4 are pulled to the nearest end before indexing: 0 gives "assess_d", 3 gives
// "assess_s" and 7 gives "assess_sss".
std::string gradeAction(int grade) {
    static const char* const kActions[] = {"assess_d", "assess_a", "assess_s", "assess_sss"};
    return kActions[std::clamp(grade, 1, 4) - 1];
}

// An unknown game id only drops the word; the score and unit are still written.
std::string countText(int gameId, double score) {
    const gamesResult::Game* g = gamesResult::find(gameId);
    return std::string("成功") + (g ? g->word : "") + "|cffffae00" + engine::numberText(score) + gamesResult::kUnit;
}

// The need is a quadratic in the level. With coefficients 2, 10 and 50, level 3 needs 2*9 + 10*3 +
// 50 = 98. Zero, negative, infinite and NaN results all become 0, which showEffect() treats as
// "nothing needed", so it never divides by them.
double needOf(std::int64_t skillId, double level) {
    auto def = initCardPassSkillType::find(skillId);
    if (!def) return 0;
    const auto& e = def->exp;
    double need = e[0] * level * level + e[1] * level + e[2];
    return std::isfinite(need) && need > 0 ? need : 0;
}

GameEndPtr run(const engine::Agent::Ptr& parentAgent, cards::CardPtr card) {
    check(parentAgent != nullptr && !parentAgent->removed(), "gamesActionEnd needs a run-time agent");
    auto e = std::make_shared<GameEnd>();
    // The callbacks set up in showEffect() and close() lock this weak pointer. It must be set
    // before either runs, or the entry would never reach Ready and taps would do nothing.
    e->self = e;
    e->parentAgent = parentAgent;
    e->card = std::move(card);
    e->agent = parentAgent->newAgent();
    e->pop = newTwoUIEffect(e->agent);
    e->layout = effects::buildLayout(e->agent, kLayout, "gamesActionEnd");
    return e;
}

void GameEnd::showEffect(const Value& result, Done exit, Done onceMore) {
    soundDispose::games_second();
    int gameId = static_cast<int>(numberIn(result.get("id"), 0));
    std::string sid = engine::numberText(static_cast<double>(gameId));
    // The card keeps its skills under the game id written as text. Without a card or an entry, the
    // old level and experience count as 0.
    Value entry = card ? card->pskill().get(sid) : Value();
    double oldLevel = numberIn(entry.get("lv"), 0), oldExp = numberIn(entry.get("exp"), 0);
    if (auto frame = nodeOf(layout, "frame_gamessecond_card"); frame && card)
        tile_ = component::createFootballerCard(parentAgent, frame, card, 0, 0);

    Value lv = result.get("currentLevel");
    if (!lv.isNumber())
        warning("gamesActionEnd: the reply has no currentLevel; the card's level " + engine::numberText(oldLevel) +
                " stands");
    double newLevel = numberIn(lv, oldLevel), newExp = numberIn(result.get("currentExp"), 0);
    level = static_cast<long long>(newLevel);
    component::setSysText(memberOf(layout, "font_gamessecond_lv"), sysfonts::sysfont20(), engine::numberText(newLevel));
    auto def = initCardPassSkillType::find(gameId);
    component::setSysText(memberOf(layout, "font_gamessecond_2"), sysfonts::sysfont20(), def ? def->skillName : "");
    component::setSysText(memberOf(layout, "font_gamessecond_1"), sysfonts::sysfont20(),
                          countText(gameId, numberIn(result.get("score"), 0)));

    // A skill without usable coefficients needs nothing: the bar shows full.
    need = needOf(gameId, newLevel);
    // The lambda reads the member need, so need has to be assigned before the first call.
    // Experience beyond the need is held at a full bar.
    auto share = [this](double exp) { return need > 0 ? std::clamp(exp / need, 0.0, 1.0) : 1.0; };
    // After a level-up the old experience belongs to the previous level, so the bar starts empty.
    // With a need of 98, going from 49 to 98 on the same level runs from 0.5 to 1, while reaching
    // this level with 49 runs from 0 to 0.5.
    barFrom = oldLevel < newLevel ? 0 : share(oldExp);
    barTo = share(newExp);
    if (auto track = nodeOf(layout, "bg_gamessecond_exp")) track->show();
    if (auto holder = nodeOf(layout, "frame_gamessecond_exp")) {
        expBar = barProgress::newBarProgress(holder, kExpBar, kBarWidth, kBarHeight, "right", barFrom);
        // The animation keeps only a weak pointer to the bar and its own copies of the two ends,
        // so a step that comes after the bar has gone does nothing.
        std::weak_ptr<engine::Node> bar = expBar;
        double from = barFrom, to = barTo;
        social::animate(agent, kBarSeconds, [bar, from, to](double f) {
            auto b = bar.lock();
            if (auto p = b ? std::dynamic_pointer_cast<BarProgress>(b->presentation()) : nullptr)
                p->setValue(from + (to - from) * f);
        });
    }
    component::setSysText(memberOf(layout, "font_gamessecond_exp"), sysfonts::sysfont20(),
                          engine::numberText(newExp) + "/" + engine::numberText(need));

    std::weak_ptr<GameEnd> weak = self;
    // Set before the entry play starts, because its end callback moves on to Ready only from
    // NotReady.
    phase_ = Phase::NotReady;
    pop->initEffectScale(nodeOf(layout, "frame_gamessecond"));
    entry_ = effects::play(agent, kEndTimeline, "gameEnd", gameui::symbolNodes(layout.symbols),
                           [weak] {
                               if (auto s = weak.lock(); s && s->phase_ == Phase::NotReady) s->phase_ = Phase::Ready;
                           },
                           {.awaited = true, .removeAtEnd = true});

    component::attachDirectly(layout.selectors, {{"bt_gamessecond_exit",
                                                  [weak, exit] {
                                                      if (auto s = weak.lock()) s->close(exit);
                                                  }},
                                                 {"bt_gamessecond_once", [weak, onceMore] {
                                                      if (auto s = weak.lock()) s->close(onceMore);
                                                  }}});
    // The guide closes the panel the way the exit button does. next() runs even if close() refuses
    // because the entry is still playing, so the guide is not held up.
    guideManager::registerHook(agent, kHook, [weak, exit](const guideManager::Next& next, const guideManager::Args&) {
        if (auto s = weak.lock()) s->close(exit);
        next();
    });

    // A reply without a grade counts as grade 1. The share button gets the number as it came,
    // while gradeAction() clamps it for the letters.
    int grade = static_cast<int>(numberIn(result.get("result"), 1));
    createShowShare::shareBt(agent, nodeOf(layout, "frame_gamessecond_share"), "gameEnd", grade);
    grade_ = effects::play(agent, kGradeTimeline, gradeAction(grade), gameui::symbolNodes(layout.symbols));
    stars_ = eightStarAction::starsActionStart(agent, memberOf(layout, "frame_gamessecond_stars"));

    // The panel has already been filled from the reply, so a failed refresh is only logged and
    // changes nothing shown here.
    if (card) {
        cards::refreshCardListInfo({card->uuid()}, [](const Error& err, const std::vector<cards::CardPtr>&) {
            if (err) warning("gamesActionEnd: the card refresh failed: " + err.text());
        });
    }
}

void GameEnd::press(const std::string& selector) { component::fireTap(layout.selectors, selector); }

void GameEnd::close(Done then) {
    // Exit, once-more and the guide hook all pass through this test. The phase changes before the
    // closing effect starts, so a second tap during the shrink or the delay cannot run another
    // callback.
    if (phase_ != Phase::Ready) return;
    phase_ = Phase::Closing;
    std::weak_ptr<GameEnd> weak = self;
    pop->closeEffectScale(nodeOf(layout, "frame_gamessecond"), [weak, then] {
        auto s = weak.lock();
        if (!s || s->agent->removed()) return;
        // The delay runs on the panel's own agent, after the check that this agent is still there.
        // The panel is locked again inside because it may go during the wait.
        s->agent->timeout(kCloseDelay, [weak, then] {
            auto s = weak.lock();
            if (!s) return;
            // The stars sit under a widget of the panel's layout, so they are ended before that
            // layout goes. The caller's callback comes last and finds the phase already Removed.
            eightStarAction::removestarsAction(s->stars_);
            s->layout.remove();
            s->phase_ = Phase::Removed;
            if (then) then();
        });
    });
}

}  // namespace velmora::gamesActionEnd
