// The level reward, free energy and gold exchange pages of the activity centre.

#include <cstdio>
#include <ctime>

#include "engine/DataTables.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/activitycenter/activity.hpp"
#include "scripts/ui/shared/createConfirm.hpp"

namespace velmora::activity {

using engine::Value;

namespace {

// Two is the least width, not the most: 5 becomes "05", while 123 stays "123".
std::string twoDigits(long long n) {
    char buf[24];  // room for any long long, so nothing is cut
    std::snprintf(buf, sizeof buf, "%02lld", n);
    return buf;
}

// Without `after` the popup gets a default-constructed Callback instead of one wrapped around an
// empty function.
void notice(const engine::Agent::Ptr& agent, const std::string& text, std::function<void()> after = {}) {
    createConfirm::create(agent, after ? createConfirm::Callback(std::move(after)) : createConfirm::Callback(), text,
                          6);
}

// A null widget is skipped, since callers pass the result of a lookup by name straight in.
void show(const gameui::WidgetPtr& w, bool on) {
    if (w) on ? w->show() : w->hide();
}

// Anything but a number becomes an empty string, so a reply without the amount still gives a
// readable sentence with a gap in it.
std::string textOfValue(const Value& v) { return v.isNumber() ? engine::numberText(v.asNumber()) : std::string(); }

}  // namespace

// ---- level rewards ----

std::shared_ptr<LevelRewardPage> LevelRewardPage::run(const PageContext& ctx) {
    // Builds one row for each threshold that has a record in the reward file. The page is returned
    // even when the file or the holder is missing; its row list is then empty.
    auto page = std::make_shared<LevelRewardPage>();
    page->ctx = ctx;
    Value file;
    // A file that can't be read is logged and leaves `file` nil, so the loop below finds no
    // records and the page opens without rows.
    try {
        file = engine::tables::parseJson(kLevelRewardFile);
    } catch (const std::exception& e) {
        engine::log::print(std::string("activity: ") + e.what());
    }
    std::vector<Value> records;
    for (long long lv : kThresholds) {
        Value rec = file.isTable() ? file.get(std::to_string(lv)) : Value();
        // A threshold without a record is passed over, and rows are numbered later from the
        // records kept, so no empty place shows in the list.
        if (!rec.isTable()) continue;
        // The page's own copy: the file's table stays as read.
        Value mine = Value::table();
        for (const auto& [k, v] : rec.asTable()->entries()) mine.set(k, v);
        // The file has the level only as the key, so it is written into the copy; the row loop
        // below reads it back from there.
        mine.set("level", Value(lv));
        records.push_back(mine);
    }
    auto holder = ctx.member("frame_activity_type_3_content");
    if (!holder) {
        engine::log::print("activity: no frame_activity_type_3_content, no level gifts");
        return page;
    }
    page->scroll = funcs::createScrollView(ctx.agent, holder, 650, 385);
    // Each row takes 97 units: five records make 485, more than the 385 in view, so the list
    // scrolls.
    page->scroll->setContentSize(650, static_cast<double>(records.size()) * 97);
    page->scroll->setScroll();
    page->scroll->setScissor();
    Value claimedMap = userInfo::getIsGetLevelGift();
    long long playerLevel = userInfo::getLV();
    // The page owns its rows and the rows own their listeners. A shared pointer in a listener
    // would close that circle and the page would never be freed.
    std::weak_ptr<LevelRewardPage> weak = page;
    int k = 0;
    for (const auto& rec : records) {
        ++k;
        long long lv = rec.get("level").asInt();
        Value flag = claimedMap.isTable() ? claimedMap.get(std::to_string(lv)) : Value();
        // Just a stored number equal to 1 draws the row as claimed; a missing entry or any other
        // value passes 0.
        auto row = component::newLevelRow(ctx.agent, page->scroll->container, k, rec,
                                          flag.isNumber() && flag.asNumber() == 1 ? 1 : 0);
        row->createLevelGift();
        row->addLevelListener(playerLevel, [weak](long long level) {
            if (auto p = weak.lock()) p->claim(level);
        });
        page->lvRewardList.push_back(row);
    }
    return page;
}

// Sends a level's claim unless the account already holds a number for it or a request for it is
// still out.
void LevelRewardPage::claim(long long level) {
    Value claimedMap = userInfo::getIsGetLevelGift();
    bool claimed = claimedMap.isTable() && claimedMap.get(std::to_string(level)).isNumber();
    if (claimed || std::find(inFlight.begin(), inFlight.end(), level) != inFlight.end()) return;
    // Noted before the request goes out, so a second tap that comes ahead of the reply stops at
    // the test above.
    inFlight.push_back(level);
    std::weak_ptr<LevelRewardPage> weak = weak_from_this();
    auto agent = ctx.agent;
    userInfo::levelReward(level, [weak, level, agent](const Error& err, const Value& reward) {
        auto p = weak.lock();
        if (!p) return;
        // Taken out before the result is looked at, so a refused level can be claimed again.
        std::erase(p->inFlight, level);
        if (err) {
            // Not claimed: the row offers the claim again.
            for (auto& row : p->lvRewardList)
                if (row->level == level) row->showClaimed(false);
            return;
        }
        // The claim is recorded even if the screen's agent has been removed; only the popup needs
        // a live agent.
        userInfo::setLevelGift(level);
        if (component::hasReward(reward) && !agent->removed()) component::showAward(agent, reward);
    });
}

// ---- free energy ----

std::string freeEnergyText(double epochSeconds) {
    // localtime_r applies the device's time zone, so the windows from 11 to 14 and from 17 to 20
    // follow local hours.
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    int h = local.tm_hour, m = local.tm_min, s = local.tm_sec;
    // Hour and minute as one number: 10:45 gives 10.75. Seconds can be left out because the bounds
    // are whole hours; 10:59 still lies under 11.
    double at = h + m / 60.0;
    // Hour at which the next window opens, counted from today's midnight. From 20:00 on it is 35,
    // which is 24 + 11, or eleven o'clock tomorrow.
    int window;
    if (at < 11)
        window = 11;
    else if (at < 14)
        return "可领取";
    else if (at < 17)
        window = 17;
    else if (at < 20)
        return "可领取";
    else
        window = 35;
    // The true time left, carried into minutes and hours.
    long long left = window * 3600LL - (h * 3600LL + m * 60LL + s);
    // At 21:30:15 the time left is 126000 - 77415 = 48585 seconds, which is shown as 13:29:45.
    return "倒计时：" + twoDigits(left / 3600) + ":" + twoDigits(left / 60 % 60) + ":" + twoDigits(left % 60);
}

// Opens with the button off and asks for the account's state. The reply then picks one of three
// views: a countdown, already taken, or ready to claim.
std::shared_ptr<FreePowerPage> FreePowerPage::run(const PageContext& ctx) {
    auto page = std::make_shared<FreePowerPage>();
    page->ctx = ctx;
    component::setButtonEnabled(ctx.member("bt_activity_type_4_get"), false);
    std::weak_ptr<FreePowerPage> weak = page;
    registerSelectors(*ctx.selectors, {{"bt_activity_type_4_get", [weak] {
                                            if (auto p = weak.lock()) p->claim();
                                        }}});
    // The timer runs on the agent, not on the page, so hiding has to cancel it or the label would
    // go on being redrawn.
    ctx.hideEvent->add([weak] {
        if (auto p = weak.lock()) p->stop();
    });
    userInfo::getDailyEnergyState([weak](const Error& err, const Value& state) {
        auto p = weak.lock();
        if (!p || p->ctx.agent->removed()) return;
        auto label = p->ctx.member("font_activity_type_4");
        auto get = p->ctx.member("bg_activity_type_4_get"), got = p->ctx.member("bg_activity_type_4_got");
        auto button = p->ctx.member("bt_activity_type_4_get");
        if (err) {
            // Not known: nothing to claim until the page is opened again.
            engine::log::print("activity: no free energy state");
            return;
        }
        // A reply that is not a number counts as 1 and so lands in the claimable branch.
        double v = state.isNumber() ? state.asNumber() : 1;
        if (v == -1) {
            show(get, true), show(got, false);
            // The countdown starts from the server's time, not the device's; after that tick()
            // moves it on locally without asking again.
            userInfo::getServerTime([weak](const Error& e, const Value& time) {
                auto q = weak.lock();
                if (!q || e || !time.isNumber() || q->ctx.agent->removed()) return;
                q->clock = time.asNumber();
                // Cancels any timer left from before, so that two never advance `clock` together
                // and make the countdown run at double speed.
                q->stop();
                std::weak_ptr<FreePowerPage> w = q;
                q->timer = q->ctx.agent->interval(1, [w] {
                    if (auto r = w.lock()) r->tick();
                });
            });
        } else if (v == 0) {
            component::setSysText(label, sysfonts::sysfont20(), "已领取");
            show(get, false), show(got, true);
        } else {
            component::setSysText(label, sysfonts::sysfont20(), "可领取");
            show(get, true), show(got, false);
            // claim() goes by this flag, not by the look of the button, so both are set together.
            p->claimable = true;
            component::setButtonEnabled(button, true);
        }
    });
    return page;
}

// Draws first and steps afterwards, so the first tick shows the very time the server sent.
void FreePowerPage::tick() {
    component::setSysText(ctx.member("font_activity_type_4"), sysfonts::sysfont20(), freeEnergyText(clock));
    clock += 1;
}

// Can be called repeatedly: the reset leaves nothing for a second call to cancel.
void FreePowerPage::stop() {
    if (timer) ctx.agent->cancel(*timer);
    timer.reset();
}

std::string FreePowerPage::text() const {
    auto t = component::textOf(ctx.member("font_activity_type_4"));
    return t ? t->text() : std::string();
}

void FreePowerPage::claim() {
    if (!claimable) return;
    // The whole grant has to fit. A total exactly at kEnergyLimit is still allowed; one point
    // above it is refused before anything is sent.
    if (userInfo::getEnergyCount() + kFreeEnergy > kEnergyLimit)
        return notice(ctx.agent, "体力太多啦，赶紧去打比赛运动运动吧！");
    claimable = false;  // one claim in flight at most
    std::weak_ptr<FreePowerPage> weak = weak_from_this();
    userInfo::dailyenergy([weak](const Error& err, const Value& retval) {
        auto p = weak.lock();
        if (!p) return;
        if (err) {
            // A refused claim can be tried again, because the button was left enabled while the
            // request was out.
            p->claimable = true;
            return;
        }
        Value energy = retval.get("energy");
        // Only the drawing depends on a live agent. The energy is added to the account after this
        // block, so it counts even when the screen has closed and just the page object remains.
        if (!p->ctx.agent->removed()) {
            notice(p->ctx.agent, "恭喜您，获得" + textOfValue(energy) + "体力！");
            component::setSysText(p->ctx.member("font_activity_type_4"), sysfonts::sysfont20(), "已领取");
            show(p->ctx.member("bg_activity_type_4_got"), true);
            show(p->ctx.member("bg_activity_type_4_get"), false);
            component::setButtonEnabled(p->ctx.member("bt_activity_type_4_get"), false);
        }
        if (energy.isNumber()) userInfo::addEnergyCount(energy.asNumber());
    });
}

// ---- gold exchange ----

std::shared_ptr<GoldExchangePage> GoldExchangePage::run(const PageContext& ctx) {
    auto page = std::make_shared<GoldExchangePage>();
    page->ctx = ctx;
    std::weak_ptr<GoldExchangePage> weak = page;
    registerSelectors(*ctx.selectors, {{"bt_activity_type_6_recharge", [weak] {
                                            if (auto p = weak.lock()) p->exchange();
                                        }}});
    page->refresh();
    return page;
}

// Redraws the count, price and yield from the account's current figures; run at opening and again
// from the success popup's callback.
void GoldExchangePage::refresh() {
    long long made = userInfo::getNowBugGoldTime(), allowed = userInfo::getTotalGoldBuyTime();
    component::setSysText(ctx.member("font_activity_type_5_1"), sysfonts::sysfont18(),
                          std::to_string(made) + "/" + std::to_string(allowed));
    // Past the price list there is no next purchase to price.
    bool next = made < allowed;
    // Both tables are asked for the purchase about to be made: with 3 of 5 done, the fourth one's
    // cost and gold are shown.
    Value cost = userInfo::getBugGoldCost(made + 1), gold = userInfo::getBugGold(made + 1);
    component::setSysText(ctx.member("font_activity_type_5_2"), sysfonts::sysfont18(),
                          next && cost.isNumber() ? "消耗钻石：" + textOfValue(cost) : std::string());
    component::setSysText(ctx.member("font_activity_type_5_3"), sysfonts::sysfont18(),
                          next ? textOfValue(gold) : std::string());
    if (!next) component::setButtonEnabled(ctx.member("bt_activity_type_5_recharge"), false);
}

std::string GoldExchangePage::text(const char* name) const {
    auto t = component::textOf(ctx.member(name));
    return t ? t->text() : std::string();
}

// Tests the count before the price, so a player with no exchanges left is told that, whatever the
// diamond balance.
void GoldExchangePage::exchange() {
    long long made = userInfo::getNowBugGoldTime(), allowed = userInfo::getTotalGoldBuyTime();
    if (made >= allowed) return notice(ctx.agent, "您的兑换次数已用完，无法继续兑换，\n请明天再来兑换！");
    Value cost = userInfo::getBugGoldCost(made + 1);
    // An unknown price is handled like one that is too high, so no request leaves without a known
    // cost.
    if (!cost.isNumber() || cost.asNumber() > static_cast<double>(userInfo::getCrystal()))
        return notice(ctx.agent, "您的钻石不足，无法继续购买！");
    std::weak_ptr<GoldExchangePage> weak = weak_from_this();
    userInfo::exchangeGold([weak](const Error& err, const Value& reply) {
        auto p = weak.lock();
        if (!p || err) return;
        Value get = reply.get("retval").get("get"), paid = reply.get("retval").get("cost");
        // The account is brought up to date before the agent is checked, so the balances follow
        // the server's reply even when no popup can be shown.
        userInfo::setNowBugGoldTime(1);
        if (get.isNumber()) userInfo::setGold(get.asNumber(), 3);
        // The cost is handed over with its sign turned round, because the reply gives it as a
        // positive amount.
        if (paid.isNumber()) userInfo::setCrystal(-paid.asNumber(), 5);
        if (p->ctx.agent->removed()) return;
        std::weak_ptr<GoldExchangePage> w = p;
        // The figures on the page are redrawn from the popup's callback, not when the reply
        // arrives.
        notice(p->ctx.agent, "恭喜您，获得" + textOfValue(get) + "金币！", [w] {
            if (auto q = w.lock()) q->refresh();
        });
    });
}

}  // namespace velmora::activity
