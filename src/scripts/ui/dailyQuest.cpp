/*
 * Shows the day's quests, the bar of activeness points and four reward boxes. make builds the
 * layout and starts load, whose reply goes to fill, which redraws boxes, bar and list; after that,
 * taps run tapBox, go or receive. The boxes array holds the state that showBox draws and tapBox
 * acts on: -1 is locked, 0 is opened and anything else is claimable. Replies and button handlers
 * hold the screen weakly, so one that comes after the screen is gone does nothing.
 */
#include "scripts/ui/dailyQuest.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/actions/hubActions.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/others.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace velmora::dailyQuestScreen {

using engine::Value;

namespace {

auto reg = component::registerScreen<DailyQuestScreen>(kModule);

// Entry n - 1 belongs to the quest with uiIndex n: 1 opens worldTourChallenge, 2 matchLevel and 10
// teamerscoop. The order is the meaning, so an entry cannot be moved or dropped without sending
// later quests to the wrong screen.
const char* const kGoTable[] = {
    "worldTourChallenge", "matchLevel", "dealcenter",         "teamertrain", "arena", "club",
    "countryChallenge",   "stadium",    "worldTourChallenge", "teamerscoop"};

}  // namespace

const char* goScreenOf(int uiIndex) {
    // An index outside the table, such as 0 or 11, gives null, which go logs before it returns.
    // The bound follows the table's size.
    if (uiIndex < 1 || uiIndex > static_cast<int>(std::size(kGoTable))) return nullptr;
    return kGoTable[uiIndex - 1];
}

std::shared_ptr<DailyQuestScreen> current() { return component::currentScreen<DailyQuestScreen>(); }

std::shared_ptr<DailyQuestScreen> DailyQuestScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<DailyQuestScreen>();
    // Set before load, because load and fill copy self_ into their callbacks; left empty, every
    // reply would be dropped.
    s->self_ = s;
    s->buildLayout(agent, kLayout, {"frame_daily_content", "frame_daily_exp"});
    others::onLogin([](const Error&, const Value&) {});
    s->load();
    std::weak_ptr<DailyQuestScreen> weak = s;
    SelectorHandlers handlers;
    for (int i = 1; i <= 4; ++i)
        handlers.push_back({"bt_daily_" + std::to_string(i), [weak, i] {
                                if (auto p = weak.lock()) p->tapBox(i);
                            }});
    handlers.push_back({"bt_daily_question", [] {}});
    registerSelectors(s->layout.selectors, handlers);
    debugSelectors(s->layout.selectors);
    component::attachDirectly(s->layout.selectors, {{"bt_daily_close", [weak] {
                                                         if (auto p = weak.lock()) p->hide();
                                                     }}});
    // The refresh event is not owned by the screen, so a listener still waiting is taken off when
    // the agent goes, along with the box effects.
    agent->destroyed.add([weak] {
        auto p = weak.lock();
        if (!p) return;
        if (p->refreshId_) eventCollection::evRefreshDailyQuest().remove(p->refreshId_), p->refreshId_ = 0;
        for (int i = 1; i <= 4; ++i) dailyQuestAction::removeBoxAction(i);
    });
    return s;
}

void DailyQuestScreen::load() {
    std::weak_ptr<DailyQuestScreen> weak = self_;
    dailyQuest::dailyQuestProgress([weak](const Error& err, const dailyQuest::Progress& progress) {
        auto p = weak.lock();
        // A failed fetch leaves the boxes, the bar and the list as they were.
        if (!p || err || p->agent->removed()) return;
        p->fill(progress);
    });
}

void DailyQuestScreen::showBox(int i, int st) {
    // -1 gives look 1, 0 gives look 3, and any other state gives look 2.
    int look = st == -1 ? 1 : st == 0 ? 3 : 2;
    auto name = [i](const char* prefix, int k) {
        return std::string(prefix) + std::to_string(i) + "_" + std::to_string(k);
    };
    // The three looks of a box are separate members, for box 2 bg_daily_2_1, frame_daily_2_2 and
    // bg_daily_2_3. Each is shown or hidden on every call, so no earlier look stays behind; a
    // member the layout lacks is skipped.
    if (auto w = layout.member(name("bg_daily_", 1))) look == 1 ? w->show() : w->hide();
    if (auto w = layout.member(name("frame_daily_", 2))) look == 2 ? w->show() : w->hide();
    if (auto w = layout.member(name("bg_daily_", 3))) look == 3 ? w->show() : w->hide();
    if (look == 2) {
        dailyQuestAction::boxAction(agent, i, gameui::symbolNodes(layout.symbols));
    } else {
        // Leaving the claimable look ends the box's effect and hides the light and box parts that
        // belong to it.
        dailyQuestAction::removeBoxAction(i);
        for (const char* part : {"_light", "_box"})
            if (auto w = layout.member("bg_daily_gift_" + std::to_string(i) + part)) w->hide();
    }
}

int DailyQuestScreen::boxLook(int i) const {
    // Reads the look back from what is visible on the layout, not from the boxes array; 0 means
    // that no look is shown.
    auto shownAs = [&](const std::string& n) { return memberShown(n); };
    std::string k = std::to_string(i);
    if (shownAs("frame_daily_" + k + "_2")) return 2;
    if (shownAs("bg_daily_" + k + "_3")) return 3;
    if (shownAs("bg_daily_" + k + "_1")) return 1;
    return 0;
}

void DailyQuestScreen::fill(const dailyQuest::Progress& progress) {
    for (std::size_t i = 0; i < 4; ++i) {
        // A list shorter than four leaves the remaining boxes locked: with two entries, boxes 3
        // and 4 get -1.
        boxes[i] = i < progress.activenessAward.size() ? progress.activenessAward[i] : -1;
        showBox(static_cast<int>(i) + 1, boxes[i]);
    }
    // The bar, drawn afresh and filled over a second.
    if (bar) bar->remove();
    auto holder = layout.node("frame_daily_exp");
    bar = barProgress::newBarProgress(holder, kBarImage, 772, 16, "right", 0);
    // The share of the bar to fill, capped at full: 75 points give 0.5, and 200 points give 1.
    double to = std::min(progress.activenessValue, kActivenessMax) / kActivenessMax;
    std::weak_ptr<engine::Node> weakBar = bar;
    // The fill runs on an agent of its own, so ending it leaves the screen's agent untouched.
    auto run = agent->newAgent();
    auto elapsed = std::make_shared<double>(0);
    std::weak_ptr<engine::Agent> weakRun = run;
    run->enterFrame.add([weakBar, weakRun, elapsed, to](double, double dt) {
        *elapsed += dt;
        // f runs from 0 to 1 over kBarSeconds. With a target of 0.5, half a second in the bar
        // stands at 0.25.
        double f = std::min(1.0, *elapsed / kBarSeconds);
        auto b = weakBar.lock();
        if (auto* p = b ? dynamic_cast<BarProgress*>(b->presentation().get()) : nullptr) p->setValue(to * f);
        // Stops at full, or when a newer fill has replaced the bar. The removal waits for the next
        // tick so that the agent is not removed from inside its own frame event.
        if (f >= 1 || !b)
            if (auto r = weakRun.lock())
                r->nextTick([weakRun] {
                    if (auto r2 = weakRun.lock()) r2->remove();
                });
    });
    // The list, in the sorted order.
    for (auto& r : rows) r->remove();
    rows.clear();
    if (scroll) scroll->remove();
    scroll = funcs::createScrollView(agent, layout.member("frame_daily_content"), 895, 390);
    auto list = dailyQuest::getQuestInitInfo();
    std::weak_ptr<DailyQuestScreen> weak = self_;
    int k = 0;
    for (const auto& q : list) {
        ++k;
        auto row = component::newQuestRow(agent, scroll->container, k);
        row->initInfo(q);
        // k counts from 1, so row 1 sits at 0 and row 3 at 200; three rows make a content height
        // of 300.
        row->setPos(0, (k - 1) * kRowGap);
        row->initComplete(q.progress);
        row->initBtInfo(q.flag);
        row->addBtListener(
            [weak](component::CreateDailyQuestSelection& r) {
                if (auto p = weak.lock()) p->go(r);
            },
            [weak](component::CreateDailyQuestSelection& r) {
                if (auto p = weak.lock()) p->receive(r);
            });
        rows.push_back(row);
    }
    scroll->setContentSize(895, static_cast<double>(k) * kRowGap);
    scroll->setScroll();
    scroll->setScissor();
}

double DailyQuestScreen::barValue() const {
    auto* p = bar ? dynamic_cast<BarProgress*>(bar->presentation().get()) : nullptr;
    return p ? p->getValue() : 0;
}

void DailyQuestScreen::go(component::CreateDailyQuestSelection& row) {
    int index = row.quest.uiIndex;
    const char* screen = goScreenOf(index);
    if (!screen) {
        engine::log::print("dailyQuest: no screen for quest " + std::to_string(index));
        return;
    }
    engine::Values args;
    // Quest 2 opens matchLevel with an area id and 1 as arguments; the id falls back to 1 when
    // getAreaId gives none.
    if (index == 2) args = {Value(level::getAreaId(1).value_or(1)), Value(1)};
    uiManager::showUI(agent, Value(), Value(screen), args);
    auto& ev = eventCollection::evRefreshDailyQuest();
    // At most one listener is kept, so pressing go twice does not load twice on return.
    if (refreshId_) ev.remove(refreshId_);
    std::weak_ptr<DailyQuestScreen> weak = self_;
    refreshId_ = ev.add([weak] {
        auto p = weak.lock();
        if (!p) return;
        // The listener serves one event. Clearing the id keeps the agent's destroyed handler from
        // removing it a second time.
        eventCollection::evRefreshDailyQuest().remove(p->refreshId_);
        p->refreshId_ = 0;
        // onClose clears this flag, so a screen closed in the meantime does not fetch.
        if (dailyQuest::getIsCanRefresh()) p->load();
    });
}

void DailyQuestScreen::receive(component::CreateDailyQuestSelection& row) {
    // Claimed at the tap, so that it cannot be claimed twice.
    row.changeShow();
    // The row is only lent to this call, and a reload may replace it before the reply comes, so
    // the reply holds it weakly.
    std::weak_ptr<component::CreateDailyQuestSelection> weakRow =
        std::static_pointer_cast<component::CreateDailyQuestSelection>(row.shared_from_this());
    auto a = agent;
    dailyQuest::getQuestAward(row.quest.uiIndex, [weakRow, a](const Error& err, const Value& reward) {
        if (err) {
            // Flag 1 puts the claimable button back after a failed claim.
            if (auto r = weakRow.lock()) r->initBtInfo(1);
            return;
        }
        if (component::hasReward(reward) && !a->removed()) component::showAward(a, reward);
    });
}

void DailyQuestScreen::tapBox(int i) {
    if (i < 1 || i > 4) return;
    int st = boxes[static_cast<std::size_t>(i - 1)];
    if (st == -1) {
        const auto& awards = dailyQuest::getActInitInfo();
        // A locked box previews its reward. A list with no entry for this box gives an empty value
        // instead of an index out of range.
        Value award = static_cast<std::size_t>(i) <= awards.size() ? awards[static_cast<std::size_t>(i - 1)] : Value();
        auto tips = component::createTopTips(agent);
        // An entry may wrap its rewards in an "award" table or be the rewards itself; both forms
        // are accepted.
        tips->initBoxAwardTips(award.isTable() && award.get("award").isTable() ? award.get("award") : award, "daily",
                               i);
    } else if (st == 0) {
        createConfirm::create(agent, {}, "您已领取奖励！", 6);
    } else {
        if (boxInFlight[static_cast<std::size_t>(i - 1)]) return;
        boxInFlight[static_cast<std::size_t>(i - 1)] = true;
        std::weak_ptr<DailyQuestScreen> weak = self_;
        dailyQuest::getActivenessAward(i, [weak, i](const Error& err, const Value& reward) {
            auto p = weak.lock();
            if (!p) return;
            // Cleared before the error test, so a failed claim can be tried again; the box's state
            // has not changed and still reads as claimable.
            p->boxInFlight[static_cast<std::size_t>(i - 1)] = false;
            if (err || p->agent->removed()) return;
            p->boxes[static_cast<std::size_t>(i - 1)] = 0;
            p->showBox(i, 0);
            if (component::hasReward(reward)) component::showAward(p->agent, reward);
        });
    }
}

// Allows the reload that go's listener asks about; onClose withdraws it.
void DailyQuestScreen::onShow(const engine::Values&) { dailyQuest::setIsCanRefresh(true); }

void DailyQuestScreen::onClose() {
    dailyQuest::setIsCanRefresh(false);
    for (int i = 1; i <= 4; ++i) dailyQuestAction::removeBoxAction(i);
}

}  // namespace velmora::dailyQuestScreen
