/*
 * Shows what a training did to one card: its attributes before and after, and an effect for the
 * kind of training. make builds the screen hidden on an agent of its own, and show then fills the
 * header, works out the ceiling, fills the rows and starts the effects, in that order because the
 * rows are scaled by the ceiling. A screen serves one successful show: `shown_` and `hidden_`
 * refuse later ones. The stored callback can be reached from the end of an effect and from onHide,
 * and callBack empties it before running it, so the two cannot both fire it.
 */
#include "scripts/ui/traincenter/successBack.hpp"

#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/trainEndStarsAction.hpp"
#include "scripts/createShowShare.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/CardClass.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "settings/cards/role_base.hpp"

namespace velmora::successBack {

using engine::Value;

namespace {

// A weak pointer, so that current() does not prolong the life of a closed screen.
struct State {
    std::weak_ptr<SuccessBackScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

// Opening arguments are ignored here; the cards, kind and callback come with show.
uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(SuccessBackScreen::make(agent));
});

constexpr const char* kEffects = "settings.actions.traincenterEffect.";
// The order fixes the row numbers: row i uses entry i - 1 and the layout members with i in their
// names, so moving an entry moves the attribute on screen. Row 3, for example, is "sho" and fills
// "font_trainfinish_3_before".
const std::pair<const char*, const char*> kRows[9] = {{"spe", "速度"}, {"str", "力量"}, {"sho", "射门"},
                                                      {"int", "拦截"}, {"ste", "抢断"}, {"pas", "传球"},
                                                      {"dri", "盘带"}, {"awa", "意识"}, {"fig", "扑救"}};

// A number with its fraction dropped; "" for a field that is none.
std::string whole(const Value& v) {
    // Truncation, not rounding: 83.9 is shown as 83, so an attribute does not look higher than it
    // is.
    if (!v.isNumber()) return {};
    return engine::numberText(std::trunc(v.asNumber()));
}
// Strings pass unchanged, numbers lose their fraction, and anything else becomes an empty text.
std::string plain(const Value& v) { return v.isString() ? v.asString() : whole(v); }

}  // namespace

const char* rowField(int i) { return i >= 1 && i <= 9 ? kRows[i - 1].first : nullptr; }
const char* rowLabel(int i) { return i >= 1 && i <= 9 ? kRows[i - 1].second : nullptr; }

// Asks the owned card with the record's uuid first. If none is found, a temporary card is made
// from the record; a failure there is logged and gives 0, so the screen still opens.
double ceilingOf(const Value& after) {
    if (auto owned = cards::getCards(after.get("uuid").asInt(0))) return role_base::getMaxP(*owned);
    try {
        return role_base::getMaxP(*CardClass::createCard(after));
    } catch (const std::exception& e) {
        engine::log::print(std::string("successback: no ceiling for the card after: ") + e.what());
        return 0;
    }
}

// Copies the raw record into a new table, then lays the card's own values over it for the listed
// fields. A field the card answers with nil keeps what the record had. Because the table is new,
// setting fields on it leaves the card's record alone.
Value recordOf(const Card& card) {
    Value v = Value::table();
    if (card.record().isTable())
        for (const auto& [k, field] : card.record().asTable()->entries()) v.set(k, field);
    for (const char* f : {"uuid",     "roleId",    "resId",   "name",       "lv",  "nexp", "maxLv", "quality",
                          "location", "breakthlv", "intsylv", "visibility", "str", "bal",  "spe",   "sho",
                          "pas",      "dri",       "awa",     "int",        "fig", "ste"})
        if (Value x = card.get(f); !x.isNil()) v.set(f, x);
    return v;
}

std::shared_ptr<SuccessBackScreen> current() { return state().screen.lock(); }

std::shared_ptr<SuccessBackScreen> SuccessBackScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<SuccessBackScreen>();
    s->opener = opener;
    // Everything the screen builds hangs on this child agent, so onHide can take it down without
    // touching the opener.
    s->agent = opener->newAgent();
    s->layout = component::buildOnOwnStage(s->agent, kLayout, {"frame_trainfinish_role", "bt_trainfinish_close"});
    component::goWithScreen(s->agent, s->layout);
    s->rootNode = s->layout.root;
    // Stays hidden until show has both cards to fill it with.
    s->layout.root->hide();
    state().screen = s;
    guideManager::registerSymbols(opener, "train_finish", s->layout.symbols);
    // Weak, because the screen owns the layout that holds this handler.
    std::weak_ptr<SuccessBackScreen> weak = s;
    registerSelectors(s->layout.selectors, {{"bt_trainfinish_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    return s;
}

// Expects the cards before and after, the kind and a callback, in that order; missing entries read
// as nil. Without two tables it logs and returns before `shown_` is set, so a later correct call
// still works.
void SuccessBackScreen::show(const engine::Values& args) {
    if (shown_ || hidden_) return;
    auto at = [&](std::size_t i) { return i < args.size() ? args[i] : Value(); };
    Value before = at(0), after = at(1);
    if (!before.isTable() || !after.isTable()) {
        engine::log::print("successback: shown without the cards before and after");
        return;
    }
    shown_ = true;
    kind = at(2).isString() ? at(2).asString() : std::string();
    // For "teamerscoop" a passed callback is dropped here, which leaves callBack with nothing to
    // run when the screen closes.
    if (Value cb = at(3); cb.isFunction() && kind != "teamerscoop") callback_ = [cb] { cb.call(); };
    layout.root->show();
    fillHeader(before);
    ceiling = ceilingOf(after);
    fillRows(before, after);
    playKind(before, after);
}

// Uses the values from before the training, so the name, level and position are those the player
// started with. A card without a look gets no picture, and an unknown position gets an empty text.
void SuccessBackScreen::fillHeader(const Value& before) {
    auto f18 = sysfonts::sysfont18();
    auto put = [&](const std::string& member, const std::string& text) {
        component::setSysText(layout.member(member), f18, text);
    };
    if (auto holder = layout.node("frame_trainfinish_role"))
        if (auto look = cards::lookOf(before)) {
            auto card = cards::createCard(holder, *look);
            if (card) card->setScale(0.55);
        }
    put("font_trainfinish_name", plain(before.get("name")));
    // A missing level leaves the text empty instead of a bare "LV:".
    put("font_trainfinish_lv", before.get("lv").isNil() ? std::string() : "LV:" + plain(before.get("lv")));
    auto lines = cards::locationNames();
    auto line = lines.find(static_cast<int>(before.get("location").asInt(0)));
    put("font_trainfinish_position", line == lines.end() ? std::string() : line->second);
    for (int i = 1; i <= 9; ++i) put("font_trainfinish_" + std::to_string(i) + "_name", rowLabel(i));
}

// Turns both values into shares of the ceiling and moves bar and marker from one to the other.
// With a ceiling of 200, a rise from 50 to 80 runs from 0.25 to 0.4. A missing attribute counts as
// 0 for the bar but shows an empty text.
void SuccessBackScreen::fillRows(const Value& before, const Value& after) {
    auto f18 = sysfonts::sysfont18();
    // A ceiling of 0 (a card without its table) draws empty bars rather than dividing by it.
    double scale = ceiling > 0 ? ceiling : 0;
    auto share = [scale](double v) { return scale > 0 ? v / scale : 0.0; };
    for (int i = 1; i <= 9; ++i) {
        std::string n = std::to_string(i);
        Value b = before.get(rowField(i)), a = after.get(rowField(i));
        double from = share(b.asNumber(0)), to = share(a.asNumber(0));
        component::setSysText(layout.member("font_trainfinish_" + n + "_before"), f18, whole(b));
        component::setSysText(layout.member("font_trainfinish_" + n + "_after"), f18, whole(a));
        if (auto holder = layout.node("frame_trainfinish_" + n)) {
            auto bar = barProgress::newBarProgress(holder, kBar, kBarWidth, kBarHeight, "right", from);
            funcs::SamplerEffectPng(holder);
            bars[static_cast<std::size_t>(i - 1)] = bar;
            // The animation holds the bar weakly and does nothing on a step where the node or its
            // BarProgress is gone.
            std::weak_ptr<engine::Node> weakBar = bar;
            social::animate(agent, kGrowSeconds, [weakBar, from, to](double f) {
                auto node = weakBar.lock();
                // The last step sets `to` itself, so the bar does not end a rounding error beside
                // it.
                if (auto p = node ? std::dynamic_pointer_cast<BarProgress>(node->presentation()) : nullptr)
                    p->setValue(f >= 1 ? to : from + (to - from) * f);
            });
        }
        if (auto marker = layout.node("bg_trainfinish_explight_" + n)) {
            // Starts the marker at the bar's old end: a share of 0.25 puts it 65 right of its
            // layout place, and growth to 0.4 carries it 39 further. The start is added to the
            // current position, so filling the rows twice would shift the marker twice; the
            // `shown_` check in show prevents that.
            double x0 = marker->position().x + kBarWidth * from;
            marker->setPosition(x0, marker->position().y);
            std::weak_ptr<engine::Node> weakMarker = marker;
            social::animate(agent, kGrowSeconds, [weakMarker, x0, from, to](double f) {
                if (auto m = weakMarker.lock()) m->setPosition(x0 + kBarWidth * (to - from) * f, m->position().y);
            });
        }
    }
}

// Picks the block of texts or stars, the share button and the effect panels by kind. An unknown
// kind is logged and plays nothing, so its callback waits until the screen is closed.
void SuccessBackScreen::playKind(const Value& before, const Value& after) {
    auto f18 = sysfonts::sysfont18();
    auto put = [&](const char* member, const std::string& text) {
        component::setSysText(layout.member(member), f18, text);
    };
    auto showing = [&](const char* member, bool on) {
        if (auto w = layout.member(member)) on ? w->show() : w->hide();
    };
    std::weak_ptr<SuccessBackScreen> weak = shared_from_this();
    // The effect may outlast the screen, so its end handler holds the screen weakly.
    auto callBackLater = [weak] {
        if (auto p = weak.lock()) p->callBack();
    };
    auto share = layout.node("frame_trainfinish_share");
    if (kind == "teamertrain") {
        showing("frame_trainfinish_stars", false);
        showing("frame_trainfinish_lv_remove", true);
        put("font_trainfinish_lv_remove_before", plain(before.get("lv")));
        put("font_trainfinish_lv_remove_after", plain(after.get("lv")) + "/LV" + plain(after.get("maxLv")));
        soundDispose::train_3();
        playOn(Panel::TrainSuccess, "teamertrainSuccEffect", "success", true, callBackLater);
    } else if (kind == "teamerbreak") {
        if (share) createShowShare::shareBt(agent, share, "breaked", 1);
        showing("frame_trainfinish_stars", false);
        showing("frame_trainfinish_lv_break", true);
        put("font_trainfinish_lv_break_before", plain(before.get("lv")) + "/" + plain(before.get("maxLv")));
        put("font_trainfinish_lv_break_after", plain(after.get("lv")) + "/" + plain(after.get("maxLv")));
        playOn(Panel::BreakSuccess, "teamerbreakSuccEffect", "success", true, callBackLater);
    } else if (kind == "teamerscoop") {
        showing("frame_trainfinish_lv", false);
        showing("frame_trainfinish_stars", true);
        // Star training can fail, and the star counts tell which it was: a higher count after
        // means success, anything else plays the "lose" effect. A missing count is read as 0.
        long long was = before.get("intsylv").asInt(0), now = after.get("intsylv").asInt(0);
        // Shows the stars the card had before. Going from 2 to 3, stars 1 and 2 are lit at once,
        // and star 3 appears when its "star3" action has ended.
        for (int s = 1; s <= 5; ++s) showing(("bg_trainfinish_star_" + std::to_string(s)).c_str(), s <= was);
        if (was < now) {
            if (share) createShowShare::shareBt(agent, share, "scoop", now);
            playOn(Panel::ScoopSuccess, "teamerscoopSuccEffect", "success", true);
            std::string star = "bg_trainfinish_star_" + std::to_string(now);
            playOn(Panel::ScoopStar, "teamerscoopSuccEffect", "star" + std::to_string(now), false, [weak, star] {
                if (auto p = weak.lock())
                    if (auto w = p->layout.member(star)) w->show();
            });
        } else {
            playOn(Panel::ScoopLose, "teamerscoopLoseEffect", "lose", false);
        }
    } else {
        engine::log::print("successback: unknown kind " + kind);
    }
}

// Builds a panel, stores it under its key and plays the action on its nodes. Two panels can run
// side by side, as in a successful star training, because they have different keys.
void SuccessBackScreen::playOn(Panel p, const std::string& timeline, const std::string& action, bool stars,
                               std::function<void()> then) {
    auto panel = effects::buildLayout(agent, kEffectLayout, "training result");
    auto symbols = gameui::symbolNodes(panel.symbols);
    std::weak_ptr<SuccessBackScreen> weak = shared_from_this();
    // Stored before playing, because the end handler finds the panel through this map and onHide
    // removes whatever is in it.
    panels_[p] = panel;
    effects::play(agent, kEffects + timeline, action, symbols,
                  [weak, p, then] {
                      // `then` may run the opener's callback, which could close this screen. The
                      // screen and the panel are therefore looked up after it, not before.
                      if (then) then();
                      auto self = weak.lock();
                      if (!self) return;
                      auto it = self->panels_.find(p);
                      if (it == self->panels_.end()) return;
                      auto close = it->second.symbols.find("bt_endaction_close");
                      if (close != it->second.symbols.end() && close->second) close->second->hide();
                  },
                  {.awaited = true, .removeAtEnd = true});
    if (stars && panel) trainEndStarsAction::starsAction(agent, symbols);
}

// Takes the callback out of the member before running it. If the callback closes the screen,
// onHide calls this again and finds nothing left. The reset is needed because a moved-from
// std::function is not guaranteed to be empty.
void SuccessBackScreen::callBack() {
    auto cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb();
}

// The pointer refers into the map and is invalid once onHide has cleared it, so callers should not
// keep it.
const effects::Layout* SuccessBackScreen::panel(Panel p) const {
    auto it = panels_.find(p);
    return it == panels_.end() ? nullptr : &it->second;
}

// Ends the screen for good. The flag is set first, so a second hide does nothing; the panels go
// before the agent they were built on, and the guide resumes on the opener, which outlives that
// agent.
void SuccessBackScreen::onHide(const engine::Values&) {
    if (hidden_) return;
    hidden_ = true;
    layout.root->hide();
    for (auto& [role, panel] : panels_) panel.remove();
    panels_.clear();
    guideManager::resume(opener);
    trainEndStarsAction::removeAction();
    agent->remove();
    // Closed before "success" ended: the training screen behind still gets its refresh.
    callBack();
}

std::string SuccessBackScreen::textOf(const std::string& member) const { return social::textOf(layout.member(member)); }

bool SuccessBackScreen::shown(const std::string& member) const { return component::shownOnScreen(layout, member); }

// Gives the share of the ceiling now drawn, or -1 for a row outside 1 to 9 or without a bar. An
// empty bar gives 0, so the two can be told apart.
double SuccessBackScreen::barValue(int i) const {
    auto b = i >= 1 && i <= 9 ? bars[static_cast<std::size_t>(i - 1)] : nullptr;
    auto p = b ? std::dynamic_pointer_cast<BarProgress>(b->presentation()) : nullptr;
    return p ? p->getValue() : -1;
}

}  // namespace velmora::successBack
