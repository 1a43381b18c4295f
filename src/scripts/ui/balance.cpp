/*
 * Runs the screen after a match: score, rewards, statistics and the ways onward. open() ties the
 * screen's life to its agent and calls build(), which draws the clubs, books experience and gold
 * at once and starts a timer for the reward items and the statistic bars. Cards and equipment
 * enter the account in that later step, not in build(). The match flag, such as "normal" or "pvp",
 * decides whether a replay is offered and where the continue button leads; the reward's own flag
 * decides how items are laid out.
 */
#include "scripts/ui/balance.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/NumberText.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/cacheManager.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/loading.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/analysismanager.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/equipCom.hpp"
#include "scripts/ui/component/loadingSmaCardRes.hpp"
#include "scripts/ui/mainui.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::balance {

using engine::Value;

namespace {

constexpr double kLogoScale = 0.38;
constexpr double kStatWidth = 100, kStatHeight = 20, kExpWidth = 202, kExpHeight = 12;

struct State {
    // Weak, so this entry does not keep the screen alive; the listener added in open() does that.
    std::weak_ptr<BalanceScreen> current;
};
State& state() { return engine::moduleState<State>(); }

// A missing field quietly counts as 0, while a field of the wrong type is logged and then counts
// as 0, so a bad report still gives a full screen.
int wholeOr0(const Value& v, const std::string& what) {
    if (v.isNil()) return 0;
    if (!v.isNumber()) {
        engine::log::print("balance: " + what + " is not a number: " + v.toString());
        return 0;
    }
    return static_cast<int>(v.asInt());
}

std::string textOf(const Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNumber()) return engine::numberText(v.asNumber());
    return "";
}

// Runs `step(fraction)` each frame for `seconds` on the agent, ending at 1.
void animate(const engine::Agent::Ptr& agent, double seconds, std::function<void(double)> step) {
    // A child agent of its own lets the animation be ended without touching the caller's agent or
    // its other listeners.
    auto run = agent->newAgent();
    // Shared, because the listener's captures are constant while the running total has to change
    // from frame to frame.
    auto elapsed = std::make_shared<double>(0);
    std::weak_ptr<engine::Agent> weak = run;
    step(0);
    run->enterFrame.add([weak, elapsed, seconds, step](double, double dt) {
        *elapsed += dt;
        // Capped so that the last step lands exactly on the end value: with frames of 0.4 over one
        // second the steps are 0.4, 0.8 and 1.
        double f = std::min(1.0, *elapsed / seconds);
        step(f);
        if (f < 1) return;
        // Removed after this frame, not inside its own listener.
        if (auto r = weak.lock()) {
            r->nextTick([weak] {
                if (auto a = weak.lock()) a->remove();
            });
        }
    });
}

// Gives null for a missing node and for a node that shows something other than a bar, so callers
// need just one test.
BarProgress* barOf(const engine::Node::Ptr& n) {
    return n ? dynamic_cast<BarProgress*>(n->presentation().get()) : nullptr;
}

// Adds nothing to the parent unless the texture is ready, so a failed load leaves no empty node
// behind.
engine::Node::Ptr picture(const engine::Node::Ptr& parent, const std::string& uri) {
    auto t = engine::textures::loadNow(uri);
    if (!t || !t->ready()) return nullptr;
    auto n = engine::Node::create();
    parent->addChild(n);
    n->setPresentation(
        std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
    return n;
}

std::optional<std::int64_t> stageId() { return level::getChallLevelId(); }
// Empty when no stage is held; the analytics labels then end after their fixed words.
std::string stageText() {
    auto id = stageId();
    return id ? std::to_string(*id) : "";
}
std::string idText(const Value& v) {
    if (v.isNumber()) return std::to_string(v.asInt());
    return v.isString() ? v.asString() : v.toString();
}

// A won card or piece of equipment to analytics: keyed by its uuid.
void report(const std::string& event, const std::string& label, const Value& entry, const std::string& value) {
    Value ev = Value::table();
    ev.set("key", idText(entry.get("uuid")));
    ev.set("value", value);
    analysismanager::onCustomEvent(event, label, ev);
}

// The guide a level-up to that level starts in place of the level-up popup.
std::optional<long long> levelGuide(long long lv) {
    // Level 5 starts guide 501. Level 6 is not listed, so applyExperience() opens the popup for
    // it.
    static const std::map<long long, long long> guides{{2, 201}, {3, 301}, {4, 401}, {5, 501}, {10, 1001}, {13, 1301}};
    auto it = guides.find(lv);
    if (it == guides.end()) return std::nullopt;
    return it->second;
}

// The data of the held match input record, as a reward record: its own
// fields as they came, so that an empty list stays apart from none.
Value inputData(const match::MatchInput& in) {
    Value d = Value::table();
    for (const char* key : {"exp", "gold", "cards", "equips", "flag"}) d.set(key, in.source.get(Value(key)));
    // The source may lack the flag although the parsed record has one; layOutItems() needs it to
    // choose a layout and would show no items without it.
    if (d.get("flag").isNil() && in.flag) d.set("flag", *in.flag);
    return d;
}

// Nil gives an empty list without a word, any other non-table is logged first. Entries are read by
// the keys 1 up to the table's length.
std::vector<Value> listOf(const Value& v, const std::string& what) {
    std::vector<Value> out;
    if (v.isNil()) return out;
    if (!v.isTable()) {
        engine::log::print("balance: " + what + " is not a list: " + v.toString());
        return out;
    }
    for (std::size_t i = 1; i <= v.length(); ++i) out.push_back(v.get(Value(static_cast<long long>(i))));
    return out;
}

// Serves both the back button and the end of the chain of screens in stageMapRoad().
void loadMainThenRelease() {
    mainui::load();
    releaseMatchCaches();
}

// Builds the screen at once and shows it with a close callback.
void openBuilt(const engine::Agent::Ptr& agent, const std::string& name, engine::Values args) {
    // When no screen can be made, nothing is shown and the caller is not told.
    auto screen = uiManager::newUI(agent, Value(), Value(name));
    if (screen) screen->show(args);
}

// Wraps a plain callback as a script value; arguments passed by the closing screen are ignored and
// nil is returned.
Value closeWith(std::function<void()> fn) {
    return Value::function([fn](std::span<const Value>) {
        fn();
        return Value();
    });
}

// Takes the agent, the match records and the reward in that order. The last two may be left out
// and then arrive as nil, which build() copes with; the agent may not.
engine::modules::Registrar reg(kModule, [](std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "ui.balance needs its agent");
    BalanceScreen::open(agent, args.size() > 1 ? args[1] : Value(), args.size() > 2 ? args[2] : Value());
    return Value();
});

}  // namespace

// Always returns a usable side: a record that is not a table gives the defaults, and the label
// built here tells in the log which of the two was at fault.
Side readSide(const Value& record, int which) {
    Side s;
    std::string side = "record " + std::to_string(which);
    if (!record.isTable()) {
        engine::log::print("balance: " + side + " is not a record: " + record.toString());
        return s;
    }
    s.score = wholeOr0(record.get("score"), side + ".score");
    s.shoot = wholeOr0(record.get("shoot"), side + ".shoot");
    s.steal = wholeOr0(record.get("steal"), side + ".steal");
    s.foul = wholeOr0(record.get("foul"), side + ".foul");
    s.corner = wholeOr0(record.get("corner"), side + ".corner");
    for (const Value& g : listOf(record.get("goals"), side + ".goals")) {
        if (!g.isTable()) {
            engine::log::print("balance: a goal of " + side + " is not a record: " + g.toString());
            // One bad goal is left out and the rest of the list is still read.
            continue;
        }
        s.goals.push_back({balance::textOf(g.get("name")), balance::textOf(g.get("time"))});
    }
    return s;
}

// Collects the cards into at most five groups, one for each id from 7000001 to 7000004 and a fifth
// for everything else. Two cards of 7000002 and one with id 12 give two groups, counting 2 and 1.
// Empty groups are left out and the fixed order is kept.
std::vector<Group> groupActivityCards(const std::vector<Value>& list) {
    std::array<Group, 5> groups;
    for (const Value& c : list) {
        long long id = c.isTable() ? c.get("id").asInt() : 0;
        std::size_t g = (id >= 7000001 && id <= 7000004) ? static_cast<std::size_t>(id - 7000001) : 4;
        // Each card overwrites the one before, so a group is represented by its last card.
        groups[g].card = c;
        ++groups[g].count;
    }
    std::vector<Group> out;
    for (const auto& g : groups)
        if (g.count > 0) out.push_back(g);
    return out;
}

// A missing member and an empty label look the same to the caller.
std::string BalanceScreen::textOf(const std::string& member) const {
    auto t = component::textOf(layout_.member(member));
    return t ? t->text() : "";
}

bool BalanceScreen::shown(const std::string& member) const {
    auto n = layout_.node(member);
    return n && n->visible();
}

// Fires the selector's tap signal from code. Listeners get null for the node and the touch event,
// so one that reads either must allow for that. An unknown selector is ignored.
void BalanceScreen::press(const std::string& selector) const {
    auto it = layout_.selectors.find(selector);
    if (it == layout_.selectors.end()) return;
    if (auto tapped = it->second.get<const engine::Node::Ptr&, ui::TouchEvent*, const gameui::WidgetPtr&>())
        tapped->fire(nullptr, nullptr, it->second.uiNode);
}

// Side 0 is left and 1 is right, rows run from 0 to 4. Null outside that range, and also until the
// delayed drawStatistics() has made the bars.
BarProgress* BalanceScreen::statBar(int side, int row) const {
    if (side < 0 || side > 1 || row < 0 || row > 4) return nullptr;
    return barOf(statBars_[static_cast<std::size_t>(side)][static_cast<std::size_t>(row)]);
}
BarProgress* BalanceScreen::expBar() const { return barOf(expBar_); }

// The size picks the font by name: 18 asks for "sysfont18".
void BalanceScreen::setText(const std::string& member, int size, const std::string& text) {
    component::setSysText(layout_.member(member), sysfonts::get("sysfont" + std::to_string(size)), text);
}

void BalanceScreen::show(const std::string& member, bool on) {
    if (auto n = layout_.node(member)) on ? n->show() : n->hide();
}

// Creates the screen, makes it the current one and builds it before returning. Only the later
// reward step is still outstanding then.
std::shared_ptr<BalanceScreen> BalanceScreen::open(const engine::Agent::Ptr& agent, const Value& records,
                                                   const Value& reward) {
    std::shared_ptr<BalanceScreen> s(new BalanceScreen());
    s->agent_ = agent;
    // Set before build(), so anything called from there can already reach the screen through
    // current().
    state().current = s;
    // Kept while its agent lives.
    agent->destroyed.add([s]() mutable {
        // Moving the pointer out ends this listener's hold. The copy passed to the root's next
        // tick delays the release, so the screen is not destroyed in the middle of its own agent's
        // destruction.
        auto keep = std::move(s);
        engine::Engine::get().root()->nextTick([keep] {});
    });
    s->build(records, reward);
    return s;
}

// The order matters: the layout has to exist before any text is set, and the sides have to be read
// before the teams and the result are drawn.
void BalanceScreen::build(const Value& records, const Value& reward) {
    // 1. The layout, the presenter and the tutorial's view of the members.
    layout_ = component::buildOnOwnStage(agent_, kLayout, {});
    presenter_ = balanceaction::create(agent_);
    guideManager::registerSymbols(agent_, std::string(kGuideKey), layout_.symbols);

    // May be empty. Then `flag_` stays unset, the clubs stay blank and an absent reward becomes an
    // empty record.
    level::MatchRecord input = level::getSerLeveData();
    if (input) flag_ = input->flag;
    // 2. Only campaign stages can be played again from here.
    if (flag_ && (*flag_ == "friend" || *flag_ == "active1" || *flag_ == "active2" || *flag_ == "pvp"))
        show("frame_balance_again", false);

    // A wrong type is replaced by an empty list, so both sides still pass through readSide() and
    // come out as zeros.
    Value list = records.isTable() ? records : Value::table();
    if (!records.isTable()) engine::log::print("balance: the match records are not a list: " + records.toString());
    sides_[0] = readSide(list.get(Value(1)), 1);
    sides_[1] = readSide(list.get(Value(2)), 2);

    // 3. Both clubs and the score.
    drawTeams();

    // 4. The rewards: the report's, else the held record's.
    if (reward.isTable())
        data_ = reward;
    else {
        if (!reward.isNil()) engine::log::print("balance: the reward is not a record: " + reward.toString());
        data_ = input ? inputData(*input) : Value::table();
    }
    // Books gold and experience straight away, so they don't depend on the screen living until the
    // item timer fires.
    applyExperience();
    // An empty list counts as present here; the box is for a reward with neither field that does
    // bring gold.
    bool hasItems = !data_.get("cards").isNil() || !data_.get("equips").isNil();
    if (!hasItems && data_.get("gold").asNumber() > 0) show("bg_game_balance_box", true);
    std::weak_ptr<BalanceScreen> weak = shared_from_this();
    // The weak pointer lets the timer find the screen gone and do nothing.
    agent_->timeout(kItemsAfter, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->layOutItems();
        soundDispose::skip2();
        s->drawStatistics();
    });

    // 5. The progress may have moved.
    level::reqProgress();

    // 6. Win, or loss (a draw included).
    bool won = sides_[0].score > sides_[1].score;
    // A draw takes the losing side because the comparison is strict: 2 to 2 shows the fail frame
    // and its training, team and deal buttons.
    show(won ? "frame_balance_win" : "frame_balance_fail", true);
    presenter_->startAction(layout_.symbols, won ? 1 : 0);
    if (won) {
        show("frame_battle_finish_3bt", false);
    } else {
        show("frame_battle_finish_3bt", true);
        setText("font_battle_finish_fail_1", 16, kFailText1);
        setText("font_battle_finish_fail_2", 20, kFailText2);
    }

    // 7. The buttons.
    attachButtons();

    // 8. The guides a win opens.
    if (won) {
        guideManager::guideTrigger(2, 0);
        guideManager::guideTrigger(6, 5);
        guideManager::guideTrigger(1003, 1002);
        guideManager::guideTrigger(15, 13);
    }
}

// Works from two sources: names and crests come from the held input record, the scores from the
// sides read out of the report.
void BalanceScreen::drawTeams() {
    static const char* rows[] = {"进球", "射门", "抢断", "犯规", "角球"};
    for (int k = 0; k < 5; ++k) setText("font_balance_statname_" + std::to_string(k + 1), 16, rows[k]);
    setText("font_balance_lvname", 16, "等级");
    level::MatchRecord input = level::getSerLeveData();
    // These point into `input`, which therefore has to stay in scope for the whole loop.
    const match::TeamInput* teams[2] = {input ? &input->player : nullptr, input ? &input->enemys : nullptr};
    for (int k = 0; k < 2; ++k) {
        std::string n = std::to_string(k + 1);
        if (teams[k]) {
            setText("font_balance_teamname_" + n, 18, teams[k]->name);
            auto holder = layout_.node("frame_balance_team_" + n);
            teamIcon::TeamLogo logo = teamIcon::teamLogo(teams[k]->resId);
            // A logo is either a frame on the club sheet or a picture of its own; the sheet is
            // tried first. With neither, the holder stays empty.
            if (holder && logo.club) {
                try {
                    auto ani = aniCacher::getAni(teamIcon::kClubSheet, 24, 1);
                    // The frame is looked up before drawing, so an unknown crest ends in a log
                    // line and the other club is still drawn.
                    if (ani && ani->frameMap().count(logo.frame))
                        animation::newImageRectWithAni(holder, ani, logo.frame);
                    else
                        engine::log::print(std::string("balance: ") + teamIcon::kClubSheet + " has no crest " +
                                           logo.frame);
                } catch (const std::exception& e) {
                    engine::log::print(std::string("balance: ") + e.what());
                }
            } else if (holder && logo.image) {
                if (auto p = picture(holder, *logo.image)) p->setScale(kLogoScale);
            }
        }
        // Outside the test for a record, so the score shows even when the club names are missing.
        setText(k == 0 ? "font_balance_left_score" : "font_balance_right_score", 20,
                std::to_string(sides_[static_cast<std::size_t>(k)].score));
    }
    if (!input) engine::log::print("balance: no match input record is held; the clubs stay empty");
}

// Credits the match's gold and experience to the account, then shows both, the new level and the
// bar's movement. It changes the account, so it must run once per match.
void BalanceScreen::applyExperience() {
    Value exp = data_.get("exp"), gold = data_.get("gold");
    if (!exp.isNil() && !exp.isNumber()) engine::log::print("balance: exp is not a number: " + exp.toString());
    if (!gold.isNil() && !gold.isNumber()) engine::log::print("balance: gold is not a number: " + gold.toString());
    setText("font_game_balance_exp", 18, exp.isNumber() ? engine::numberText(exp.asNumber()) : "0");
    setText("font_game_balance_gold", 18, gold.isNumber() ? engine::numberText(gold.asNumber()) : "0");
    if (gold.isNumber()) userInfo::setGold(gold.asNumber(), 1);
    // Read before getLevelUp(), which adds the experience; afterwards the old level and amount are
    // gone.
    long long l0 = userInfo::getLV();
    double e0 = static_cast<double>(userInfo::getExp());
    long long l1 = userInfo::getLevelUp(exp.isNumber() ? exp.asNumber() : 0);
    setText("font_balance_lv", 18, std::to_string(l1));
    double e = static_cast<double>(userInfo::getExp());
    // At least 1, since the figure is a divisor below.
    double m = static_cast<double>(std::max<long long>(1, userInfo::getMaxexp()));
    // Within one level the bar moves from the old share to the new: 30 to 50 of 100 runs from 0.3
    // to 0.5. After a level-up the old share belongs to another maximum, so the bar starts at 0;
    // 30 of 150 then runs from 0 to 0.2.
    double from = l1 > l0 ? 0 : e0 / m, to = std::clamp(e / m, 0.0, 1.0);
    from = std::clamp(from, 0.0, 1.0);
    if (auto holder = layout_.node("frame_balance_exp")) {
        expBar_ = barProgress::newBarProgress(holder, kExpBar, kExpWidth, kExpHeight, "right", from);
        // The animation runs on a separate agent, so it holds the bar weakly and skips the update
        // once the node is gone.
        std::weak_ptr<engine::Node> bar = expBar_;
        animate(agent_, kExpSeconds, [bar, from, to](double f) {
            if (auto b = barOf(bar.lock())) b->setValue(from + (to - from) * f);
        });
    }
    // Rounded down, so 199 of 200 reads 99% and not 100%.
    setText("font_balance_exp", 14, std::to_string(static_cast<long long>(std::floor(100 * e / m))) + "%");
    // One or the other: a level with a guide starts it, any other level-up opens the popup.
    if (l1 > l0) {
        long long lv = userInfo::getLV();
        if (auto guide = levelGuide(lv))
            guideManager::guideTrigger(*guide, 0);
        else
            uiManager::showUI(agent_, Value(), Value("levelUp"), {Value(l1)});
    }
}

// Puts the won cards or equipment into the account and shows a tile for each, chosen by the
// reward's flag. A flag not handled here shows no items. Since it inserts into the account, it
// must not run twice.
void BalanceScreen::layOutItems() {
    laidOut_ = true;
    auto row = layout_.node("frame_game_balance_get");
    Value flag = data_.get("flag");
    std::string kind = flag.isString() ? flag.asString() : "";
    std::string stage = stageText();
    auto place = [&](std::size_t n) {
        // Moves the whole row left by kRowShift per item, so that a longer row, which grows to the
        // right, stays in place around its middle.
        if (row) row->setPosition(row->position().x - kRowShift * static_cast<double>(n), row->position().y);
    };
    if (kind == "normal") {
        auto list = listOf(data_.get("cards"), "cards");
        place(list.size());
        for (std::size_t k = 0; k < list.size(); ++k) {
            const Value& entry = list[k];
            // Taken from the index, not from the tiles made so far, so an entry that fails leaves
            // its place empty and the others don't move.
            double x = static_cast<double>(k) * kCardSpacing;
            try {
                // The tile is drawn from the card this returns, so the insertion has to come
                // first. An exception skips only this entry.
                auto card = cards::insertMyCard(entry);
                auto tile = component::createFootballerCard(agent_, row, card, x, 0);
                tile->startAni();
                tiles_.push_back(tile);
                items_.push_back({x, entry, 0});
                report("event_8", "关卡id" + stage, entry,
                       "id" + idText(entry.get("id")) + ",LV:" + idText(entry.get("lv")));
            } catch (const std::exception& e) {
                engine::log::print(std::string("balance: a card of the reward is left out: ") + e.what());
            }
        }
    } else if (kind == "nation") {
        auto list = listOf(data_.get("equips"), "equips");
        place(list.size());
        for (std::size_t k = 0; k < list.size(); ++k) {
            const Value& entry = list[k];
            double x = static_cast<double>(k) * kEquipSpacing;
            try {
                auto item = equip::insertMyEquips(entry);
                tiles_.push_back(component::newEquipCom(agent_, row, x, 0, item, 1));
                items_.push_back({x, entry, 0});
                // Equipment may carry its type as `equipId` or as `id`; the first is preferred for
                // the report.
                Value id = entry.get("equipId").isNil() ? entry.get("id") : entry.get("equipId");
                report("event_9", "装备关卡id" + stage, entry, "equipId:" + idText(id));
            } catch (const std::exception& e) {
                engine::log::print(std::string("balance: equipment of the reward is left out: ") + e.what());
            }
        }
    } else if (kind == "active1" || kind == "active2") {
        auto list = listOf(data_.get("cards"), "cards");
        // Here showing and storing are separate: one tile per group with a count, then one
        // insertion per card. Twelve cards of one id give a single tile marked 12 and twelve
        // insertions.
        auto groups = groupActivityCards(list);
        place(groups.size());
        for (std::size_t k = 0; k < groups.size(); ++k) {
            double x = static_cast<double>(k) * kCardSpacing;
            try {
                // Only builds a card for the tile; the account is filled by the loop over the full
                // list further down.
                auto card = cards::getCardFromHeaders(groups[k].card);
                auto tile = component::createFootballerCard(agent_, row, card, x, 0);
                tile->setExpCardNum(groups[k].count);
                tiles_.push_back(tile);
                items_.push_back({x, groups[k].card, groups[k].count});
            } catch (const std::exception& e) {
                engine::log::print(std::string("balance: a card group of the reward is left out: ") + e.what());
            }
        }
        // Has its own try for each card, so a group that could not be drawn does not keep its
        // cards out of the account.
        for (const Value& entry : list) {
            try {
                cards::insertMyCard(entry);
                report("event_8", "关卡id" + stage, entry, "获得卡牌" + idText(entry.get("id")));
            } catch (const std::exception& e) {
                engine::log::print(std::string("balance: a card of the reward is left out: ") + e.what());
            }
        }
    }
}

// Fills the five rows for both teams and appends the goals. Runs once, from the delayed step in
// build().
void BalanceScreen::drawStatistics() {
    auto& random = engine::Engine::get().random();
    // The right side comes first and so takes the first random number; turning the loop round
    // would swap the draws of the two teams.
    for (int side = 1; side >= 0; --side) {
        const Side& s = sides_[static_cast<std::size_t>(side)];
        // The rows hold adjusted figures. Shots are the score plus 1 to 3, so they are always
        // above the goals; steals, fouls and corners are one higher than recorded. A score of 2
        // with 4 steals shows 2, then 3 to 5, then 5.
        std::array<int, 5> values{s.score, s.score + static_cast<int>(random.range(1, 3)), s.steal + 1, s.foul + 1,
                                  s.corner + 1};
        // Kept because the random part can't be worked out again later.
        stats_[static_cast<std::size_t>(side)] = values;
        const char* which = side == 0 ? "left" : "right";
        for (int k = 0; k < 5; ++k) {
            std::string n = std::to_string(k + 1);
            double v = values[static_cast<std::size_t>(k)];
            if (auto holder = layout_.node(std::string("frame_balance_") + which + "_" + n)) {
                auto bar = barProgress::newBarProgress(holder, side == 0 ? kRedBar : kBlueBar, kStatWidth, kStatHeight,
                                                       side == 0 ? "left" : "right", 0);
                statBars_[static_cast<std::size_t>(side)][static_cast<std::size_t>(k)] = bar;
                std::weak_ptr<engine::Node> weak = bar;
                // The bar stops at full length once a figure reaches kBarFull, while the text
                // beside it goes on showing the real number.
                double to = std::min(1.0, v / kBarFull);
                animate(agent_, kStatSeconds, [weak, to](double f) {
                    if (auto b = barOf(weak.lock())) b->setValue(to * f);
                });
            }
            setText(std::string("font_balance_") + which + "_" + n, 16,
                    std::to_string(values[static_cast<std::size_t>(k)]));
        }
    }
    for (int side = 0; side < 2; ++side) {
        const Side& s = sides_[static_cast<std::size_t>(side)];
        // Without goals the labels keep whatever the layout put there.
        if (s.goals.empty()) continue;
        std::string times, names;
        const char* which = side == 0 ? "left" : "right";
        // Starts from the text already in the labels, so the goals are added below it.
        times = textOf(std::string("font_balance_") + which + "_time");
        names = textOf(std::string("font_balance_") + which + "_name");
        for (const auto& g : s.goals) {
            // Each goal adds one line to both labels, even with an empty name or time, which keeps
            // time and scorer on the same line.
            times += g.time + "\n";
            names += g.name + "\n";
        }
        setText(std::string("font_balance_") + which + "_time", 14, times);
        setText(std::string("font_balance_") + which + "_name", 14, names);
    }
}

void BalanceScreen::attachButtons() {
    std::weak_ptr<BalanceScreen> weak = shared_from_this();
    // Turns a member function into a tap handler that holds the screen weakly, so the layout's
    // selectors, which the screen owns, don't keep it alive.
    auto with = [weak](void (BalanceScreen::*fn)()) {
        return [weak, fn] {
            if (auto s = weak.lock()) ((*s).*fn)();
        };
    };
    auto agent = agent_;
    registerSelectors(
        layout_.selectors,
        {
            {"bt_balance_back",
             [weak] {
                 auto s = weak.lock();
                 if (!s) return;
                 // The star action is ended before leaving, as playAgain() and continueRoad() do
                 // too.
                 s->presenter_->removeStarAction();
                 loadMainThenRelease();
             }},
            {"bt_balance_again", with(&BalanceScreen::playAgain)},
            {"bt_balance_continue", with(&BalanceScreen::continueRoad)},
            {"bt_battle_finish_train", [agent] { uiManager::showUI(agent, Value(), Value("traincenter")); }},
            {"bt_battle_finish_team", [agent] { uiManager::showUI(agent, Value(), Value("managecenter")); }},
            {"bt_battle_finish_deal", [agent] { openBuilt(agent, "dealcenter", {closeWith([] { mainui::load(); })}); }},
            {"bt_battle_finish_empty",
             [weak] {
                 if (auto s = weak.lock()) s->show("frame_battle_finish_3bt", false);
             }},
        });
    debugSelectors(layout_.selectors);
}

// Prepares the same stage again and opens the versus screen once the server agrees.
void BalanceScreen::playAgain() {
    presenter_->removeStarAction();
    // Checked before the request: a player at kBagSize cards gets the message, and no match is
    // prepared.
    if (cards::getMyCardsNum() >= kBagSize) {
        createConfirm::create(agent_, nop, kBagFull, 6);
        return;
    }
    level::Choice c = level::getChallLevel();
    // All four parts are optional and are read without further tests below, so one missing part
    // ends the attempt here.
    if (!c.area || !c.country || !c.mode || !c.stage) {
        engine::log::print("balance: no stage is chosen to play again");
        return;
    }
    std::weak_ptr<BalanceScreen> weak = shared_from_this();
    // Copied now, so the reply opens the stage that was asked for even if the choice has changed
    // in the meantime.
    auto stage = *c.stage;
    auto degree = *c.mode;
    level::reqPrepare(*c.area, *c.country, degree, stage,
                      [weak, stage, degree](const Error& err, const level::MatchRecord& record) {
                          auto s = weak.lock();
                          if (!s || err || !record) return;  // a known error has been shown; the screen stays
                          openBuilt(s->agent_, "garenaVs",
                                    {Value(static_cast<long long>(stage)), Value(degree), scene::inputValue(record),
                                     Value(), closeWith([weak] {
                                         // Closing the versus screen without playing leads back
                                         // along the stage map.
                                         if (auto t = weak.lock()) t->stageMapRoad();
                                     })});
                      });
}

// Opens the stage map with a way back through several screens: closing it opens the world tour,
// closing that opens the choice screen, and closing that loads the main screen and releases the
// match caches.
void BalanceScreen::stageMapRoad() {
    // The callbacks hold the agent and not the screen, so they need nothing from this object when
    // they run.
    auto agent = agent_;
    Value area = level::getChallAreaId() ? Value(*level::getChallAreaId()) : Value();
    Value mode = level::getChallMode() ? Value(*level::getChallMode()) : Value();
    uiManager::showUI(agent, Value(), Value("matchLevel"),
                      {area, mode, closeWith([agent] {
                           openBuilt(
                               agent, "worldTourChallenge",
                               {closeWith([agent] { openBuilt(agent, "choice", {closeWith(loadMainThenRelease)}); })});
                       })});
    loadingSmaCardRes::releaseResources();
}

void BalanceScreen::continueRoad() {
    presenter_->removeStarAction();
    // Without a match flag there is no destination, so the screen stays open.
    if (!flag_) return;
    audioManager::setMusic(kMainMusic);
    auto agent = agent_;
    // Opens a screen whose closing leads to the choice screen, and from there to the main one.
    auto thenChoice = [agent](const char* screen) {
        uiManager::showUI(agent, Value(), Value(screen),
                          {closeWith([agent] { openBuilt(agent, "choice", {closeWith([] { mainui::load(); })}); })});
    };
    // Campaign matches return to the stage map, "friend" to the friends list on top of a freshly
    // loaded main screen. The last branch takes "active2" and every flag not named before it.
    const std::string& f = *flag_;
    if (f == "normal" || f == "nation")
        stageMapRoad();
    else if (f == "active1")
        thenChoice("club");
    else if (f == "pvp")
        thenChoice("arena");
    else if (f == "friend")
        mainui::load([](const engine::Agent::Ptr& main) { uiManager::showUI(main, Value(), Value("friends")); });
    else
        thenChoice("countryChallenge");
    loadingSmaCardRes::releaseResources();
}

// Null when no screen was opened or the last one has been released.
BalanceScreenPtr current() { return state().current.lock(); }

void releaseMatchCaches() {
    uiManager::clearCache();
    cacheManager::clearAniCache();
    cacheManager::clearCCBCache();
    loadingSmaCardRes::releaseResources();
    loading::startLoad({});
}

}  // namespace velmora::balance
