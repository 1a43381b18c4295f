/*
 * Keeps the account record of the server in shared module state and mirrors gains, costs and
 * purchases in it. updateUserInfo has to fill the record first: until then the setters only log,
 * and afterwards they mostly add a delta, some raising a change event once the value is written.
 * Experience goes through getLevelUp, which calls the other setters for the level and its rewards.
 * Needs and prices come from table files read once, and server commands pass their replies to the
 * caller, a few also storing them. clear returns the state to its start for the next session.
 */
#include "scripts/logic/userInfo.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "launcher/base.hpp"
#include "scripts/analysismanager.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/noticePort.hpp"

namespace velmora::userInfo {

using engine::Value;
using engine::record::Field;

namespace {

// A copied Value still refers to the same table, and the setters rely on this when they write
// through a local copy of record.
struct State {
    Value record;                  // nil until "user.getinfo"
    // Starts as a table and not as nil because getLvExp merges replies into it.
    Value lvExp = Value::table();  // "gameuser.getlvexp"
    Value signList;                // the daily sign-in list
    Value dailyEnergy;             // the last daily free energy state
    Value levelGift;               // the last level gift
    Value guide;                   // nil until "user.guideinfo"
};
State& state() { return engine::moduleState<State>(); }

// Kept apart from State so that clear does not drop the subscribers.
struct Events {
    // The energy event carries the new count; the others carry nothing, so their listeners read
    // the value themselves.
    engine::Dispatcher<long long> energy;
    engine::Dispatcher<> gold, crystal, exp, lv, mexp, buyEnergyTime;
};
Events& events() { return engine::moduleState<Events>(); }

// The need used for a level whose table entry is missing or not positive.
constexpr long long kMissingLvExp = 1024;
// The bag size reported when the record holds no usable number.
constexpr long long kDefaultBag = 80;
// A gain crossing exactly 1000 levels is still applied; one crossing more is refused as a whole.
constexpr int kMaxLevelUpsPerGain = 1000;
// The record counts whole numbers exactly only in the exact range (see num), so no level-up goes past it.
constexpr long long kLastLevel = engine::record::kMaxWhole;
constexpr double kEnergyRest = 600;
// The purchase dialogue checks against a fixed purchase size, whatever the table gives.
constexpr long long kEnergyCheck = 120;
constexpr long long kEnergyCeiling = 500;

const char* const kTooMuchEnergy = "体力太多啦，赶紧去打比赛运动运动吧！";
const char* const kNoCrystals = "您的钻石不足，无法继续购买！";
const char* const kNoPurchasesLeft = "您的体力购买次数已用完，无法继续购买！";

// Labels of the analytics events, by code.
const std::map<int, const char*> kGoldSource = {
    {1, "关卡"}, {2, "出售球员"}, {3, "钻石换取金币"}, {4, "每日任务"}, {5, "等级升级"},
};
const std::map<int, const char*> kGoldSink = {
    {1, "球员吞噬"}, {2, "卡牌突破"}, {3, "球员特训"}, {4, "球员出售"},
    {5, "战术培养"}, {6, "阵型培养"}, {7, "球员觉醒"},
};
const std::map<int, const char*> kCrystalSink = {
    {2, "2号抽奖机"}, {3, "3号抽奖机"}, {4, "4号抽奖机"}, {5, "钻石换金币"}, {6, "购买体力"},
};

// An unknown code gives an empty label, so the event is still sent.
const char* labelOf(const std::map<int, const char*>& table, int code) {
    auto it = table.find(code);
    return it == table.end() ? "" : it->second;
}

// A whole result stays an integer, as the server writes its numbers.
Value num(double d) { return engine::record::numberValue(d); }

// Rounds down, so 3.7 gives 3 and -0.5 gives -1. A value that is no number, or whose floor is not
// an exact whole, gives the fallback.
long long floored(const Value& v, long long fallback = 0) {
    if (v.isInteger()) return v.asInt();
    if (!v.isNumber()) return fallback;
    double d = std::floor(v.asNumber());
    if (!engine::record::isExactWhole(d)) return fallback;
    return static_cast<long long>(d);
}

std::string text(const Value& v) { return v.isNumber() ? numberText(v) : v.isString() ? v.asString() : v.toString(); }

// Guards the setters, which need a table to write into; the log line is the only sign that a
// change was dropped.
bool loaded() {
    if (state().record.isTable()) return true;
    engine::log::print("userInfo: the account record is not loaded");
    return false;
}

// A record of the account, made when the server left it out.
Value sub(const char* name) {
    // r shares its table with the account, so a table made below becomes part of the record and
    // writes to the returned value reach it. Callers check loaded first.
    Value r = state().record;
    Value t = r.get(name);
    if (!t.isTable()) {
        t = Value::table();
        r.set(name, t);
    }
    return t;
}

// Costs come in as negative deltas: 100 with -30 leaves 70.
void add(const Value& table, const char* key, double delta) { table.set(key, num(table.get(key).asNumber() + delta)); }

// A purchase kind of the price table: prices by purchase number, those open
// to VIP players after them, and what one purchase brings (one amount, or
// one by purchase number).
struct Purchase {
    // Only one of values and value is filled, depending on the shape of the file's entry.
    std::vector<double> price, vipprice, values;
    std::optional<double> value;
};

struct GameData {
    std::vector<double> lvExp, leader;  // by level, from 1
    Purchase energy, gold, arena;
};

std::vector<double> reals(const Field& f) {
    return f.optList([](const Field& e) { return e.real(); });
}

Purchase readPurchase(const Field& f) {
    Purchase p{reals(f["price"]), reals(f["vipprice"]), {}, {}};
    // A table is a list of amounts by purchase number, as getBugGold reads it; anything else is
    // read as the single amount used for energy and the arena.
    if (Field v = f["value"]; v.value().isTable())
        p.values = reals(v);
    else
        p.value = v.optReal();
    return p;
}

// Each table is read once through the cached reader; one that cannot be read
// is reported once and reads as empty.
template <class Read>
void readTable(const char* uri, Read read) {
    // The exception stops here, so one unreadable table leaves its own fields empty while the
    // other still loads.
    try {
        engine::tables::readUri(uri, read);
    } catch (const std::exception& e) {
        engine::log::print(std::string("userInfo: ") + e.what());
    }
}

GameData loadGameData() {
    GameData d;
    readTable(kExpFile, [&](const Field& t) {
        // Held in a local until leader has been read too: if that read throws, both lists stay
        // empty instead of one being used without the other.
        auto lvExp = reals(t["lvExp"]);
        d.leader = reals(t["leader"]);
        d.lvExp = std::move(lvExp);
    });
    readTable(kTradeFile, [&](const Field& t) {
        // The same all-or-nothing order: the members are assigned only after the last read that
        // can throw.
        auto energy = t["energyConfig"].optRecord(readPurchase).value_or(Purchase{});
        auto gold = t["goldConfig"].optRecord(readPurchase).value_or(Purchase{});
        d.arena = t["arenaTimesConfig"].optRecord(readPurchase).value_or(Purchase{});
        d.gold = std::move(gold);
        d.energy = std::move(energy);
    });
    return d;
}

// Loaded on first use and kept apart from State, so clear does not cause the files to be read
// again.
struct Tables {
    const GameData data = loadGameData();
};
const GameData& gameData() { return engine::moduleState<Tables>().data; }

// Counts from 1: in the list 10, 20 the number 2 gives 20, while 0 and 3 give nil.
Value entry(const std::vector<double>& list, long long n) {
    if (n < 1 || n > static_cast<long long>(list.size())) return {};
    return num(list[static_cast<std::size_t>(n - 1)]);
}

// Purchases allowed a day: the price list, and the VIP list for VIP players.
long long purchasesAllowed(const Purchase& p) {
    // With three prices and two VIP prices a plain player may buy three times, a player of VIP
    // level 1 or more five times.
    auto n = static_cast<long long>(p.price.size());
    if (floored(state().record.get("vip")) >= 1) n += static_cast<long long>(p.vipprice.size());
    return n;
}

// With three ordinary prices, purchase 4 takes the first VIP price. The player's VIP level is not
// looked at here, so callers compare with purchasesAllowed first; past both lists the price is
// nil.
Value purchasePrice(const Purchase& p, long long n) {
    auto base = static_cast<long long>(p.price.size());
    if (n <= base) return entry(p.price, n);
    return entry(p.vipprice, n - base);
}

void report(const char* eventId, const std::string& label, const Value& key, const Value& value) {
    Value data = Value::table();
    data.set("key", key);
    data.set("value", value);
    analysismanager::onCustomEvent(eventId, label, data);
}
Value sessionUser() { return Value(static_cast<long long>(base::userid())); }

// Calling an empty std::function throws, so this is used where the module itself calls the
// callback.
Callback orNop(Callback cb) { return cb ? std::move(cb) : Callback(nop); }

Value emptyArgs() { return Value::table(); }

}  // namespace

// ---- events ----

engine::Dispatcher<long long>& evChangeEnergy() { return events().energy; }
engine::Dispatcher<>& evChangeGold() { return events().gold; }
engine::Dispatcher<>& evChangeCrystal() { return events().crystal; }
engine::Dispatcher<>& evChangeExp() { return events().exp; }
engine::Dispatcher<>& evChangeLV() { return events().lv; }
engine::Dispatcher<>& evChangeMExp() { return events().mexp; }
engine::Dispatcher<>& evChangeBuyEnergyTime() { return events().buyEnergyTime; }

// A reference to the live value: nil before the load, and showing later changes.
const Value& record() { return state().record; }

// ---- level and experience ----

long long getLV() { return floored(state().record.get("lv")); }

// Raises the level in the mirror at once, then asks the server for the fields that go with the new
// level.
void setLV(double delta) {
    if (!loaded()) return;
    Value rec = state().record;
    add(rec, "lv", delta);
    netHelper::request(
        "user.getNewLevelInfo", emptyArgs(),
        [rec](const Field& r) {
            Value rv = r["retval"].value();
            // A record cleared meanwhile belongs to a finished session.
            if (!rv.isTable() || state().record != rec) return;
            // Fields in the reply replace those of the record and the rest stay; no event is
            // raised for them.
            rv.asTable()->forEach([&](const Value& k, const Value& v) { rec.set(k, v); });
        },
        nullptr);
    // Both events follow the request directly and do not wait for its reply. The needed experience
    // depends on the level, hence the second event.
    evChangeLV()();
    evChangeMExp()();
}

long long getExp() { return floored(state().record.get("nexp")); }

void setExp(double delta) {
    if (!loaded()) return;
    Value rec = state().record;
    // A delta of zero means reset, not "no change"; getLevelUp uses it to empty the bar on a
    // level-up.
    if (delta == 0)
        rec.set("nexp", Value(0));
    else
        add(rec, "nexp", delta);
    evChangeExp()();
}

namespace {
// The need is rounded down first, so an entry of 0.5 also counts as nothing and becomes 1024.
long long needOf(long long lv) {
    long long n = floored(entry(gameData().lvExp, lv), 0);
    // A need of nothing would level up for ever.
    return n > 0 ? n : kMissingLvExp;
}

// How many levels a gain crosses, counting no further than `limit` + 1.
int levelUpsOf(double gained, int limit) {
    double have = static_cast<double>(getExp());
    long long lv = getLV();
    int ups = 0;
    // A dry run of the loop in getLevelUp without touching the record, so the two must change
    // together. With 30 held, a gain of 200 and needs of 100 and 150, the first level leaves 130,
    // which is below 150: one level.
    while (ups <= limit) {
        auto need = static_cast<double>(needOf(lv));
        if (have + gained < need) break;
        // A level beyond the last is a bad record: as refused as a gain of too many levels.
        if (lv >= kLastLevel) return limit + 1;
        gained = have + gained - need;
        // The held experience is spent on the first level; later levels are paid from the
        // remainder alone.
        have = 0;
        ++lv, ++ups;
    }
    return ups;
}
}  // namespace

long long getMaxexp() { return needOf(getLV()); }

// Adds a gain of experience, pays out the rewards of each level crossed and returns the resulting
// level. A negative gain crosses no level and is simply added.
long long getLevelUp(double gained) {
    // Zero must not reach setExp, which would wipe the bar, and with an infinite gain or NaN the
    // loop below would not end.
    if (gained == 0 || !std::isfinite(gained)) return getLV();
    // One gain worth thousands of levels is a bad record; applying it would
    // hold the client in this loop.
    if (levelUpsOf(gained, kMaxLevelUpsPerGain) > kMaxLevelUpsPerGain) {
        engine::log::print("userInfo: ignored an experience gain of " + numberText(num(gained)) +
                           ", more levels than an account has");
        return getLV();
    }
    for (;;) {
        // Read anew on each pass, since the level-up changes both; they are also needed unchanged
        // for the remainder, so they are taken before setLV and setExp.
        auto have = static_cast<double>(getExp());
        auto need = static_cast<double>(getMaxexp());
        if (have + gained < need) break;
        setLV(1);
        setExp(0);
        addEnergyCount(15);
        setCrystal(20);
        // Code 5 is the level-up entry of kGoldSource.
        setGold(20000, 5);
        gained = have + gained - need;
        // Sent after the rewards, so the level and the crystal total in it are the new ones.
        report("event_12", "当前等级:" + std::to_string(getLV()), sessionUser(),
               Value("总钻石:" + std::to_string(getCrystal())));
    }
    // If the last level used up the gain exactly, this is setExp(0), which changes nothing because
    // the bar is already empty.
    setExp(gained);
    return getLV();
}

// A level outside the leader list counts as 0 here, while getLeaderShipWithLv lets the caller tell
// the two apart.
double getLeaderShip() { return getLeaderShipWithLv(getLV()).value_or(0); }

std::optional<double> getLeaderShipWithLv(long long lv) {
    const auto& leader = gameData().leader;
    if (lv < 1 || lv > static_cast<long long>(leader.size())) return std::nullopt;
    return leader[static_cast<std::size_t>(lv - 1)];
}

// ---- currencies ----

long long getGold() { return floored(state().record.get("gold")); }

// The sign of delta chooses the label table, so a code has two meanings: 5 is a level-up when gold
// comes in and tactics training when it goes out.
void setGold(double delta, int code) {
    if (!loaded()) return;
    // Written before the reports, because the one for a gain without a code shows the new total.
    add(state().record, "gold", delta);
    evChangeGold()();
    if (delta > 0 && code > 0)
        report("event_10", labelOf(kGoldSource, code), sessionUser(), Value("获取金币:" + numberText(num(delta))));
    else if (delta > 0)
        report("event_10", "奖励金币", sessionUser(), Value("当前总金币:" + text(state().record.get("gold"))));
    else
        report("event_11", labelOf(kGoldSink, code), sessionUser(), Value("消耗金币:" + numberText(num(delta))));
}

long long getCrystal() { return floored(state().record.get("crystal")); }

void setCrystal(double delta, int code) {
    if (!loaded()) return;
    // Only spending with a known code is reported; gains and other codes change the amount
    // silently.
    if (delta < 0 && kCrystalSink.count(code))
        report("event_13", labelOf(kCrystalSink, code), sessionUser(), num(delta));
    add(state().record, "crystal", delta);
    evChangeCrystal()();
}

long long getFriendpoint() { return floored(state().record.get("friendpoint")); }

// ---- identity ----

Value getName() { return state().record.get("teamname"); }
std::optional<long long> getResId() { return engine::record::wholeOf(state().record.get("resId")); }
Value getUserId() { return state().record.get("userid"); }
Value getVip() { return state().record.get("vip"); }
Value getVipExp() { return state().record.get("vipexp"); }

// ---- energy ----

Value getEnergyMax() { return state().record.get("energy").get("max"); }
long long getEnergyCount() { return floored(state().record.get("energy").get("count")); }

void addEnergyCount(double amount) {
    if (!loaded()) return;
    add(sub("energy"), "count", amount);
    evChangeEnergy()(getEnergyCount());
}

void costEnergyCount(double amount) {
    if (!loaded()) return;
    // The local mirror never shows less than nothing, whatever a stage costs.
    Value energy = sub("energy");
    // A cost of 30 with 20 left gives 0, not -10.
    energy.set("count", num(std::max(0.0, energy.get("count").asNumber() - amount)));
    evChangeEnergy()(getEnergyCount());
}

Value getEnergyRest() { return state().record.get("energy").get("rest"); }

void setEnergyRest() {
    if (loaded()) sub("energy").set("rest", num(kEnergyRest));
}

// ---- bag, level gifts ----

long long getMyCardsMax() { return floored(state().record.get("maxHeroBag"), kDefaultBag); }

Value getIsGetLevelGift() { return state().record.get("levelreward"); }

void setLevelGift(long long lv) {
    // The level is stored under a text key, unlike the numeric key in setDealCenterTimes.
    if (loaded()) sub("levelreward").set(std::to_string(lv), Value(1));
}

// ---- daily purchases ----

long long getBugEnergyTime() { return floored(state().record.get("buyEnergyTimes")); }
long long getNowBugEnergyTime() { return getBugEnergyTime(); }
long long getTotalEnergyBuyTime() { return purchasesAllowed(gameData().energy); }
Value getBugEnergyCost(long long n) { return purchasePrice(gameData().energy, n); }
// The purchase number is ignored because one amount holds for every purchase; without a single
// amount in the table the result is nil.
Value getBugEnergy(long long) {
    const auto& v = gameData().energy.value;
    return v ? num(*v) : Value();
}
// Compares purchases already made, so with 3 allowed the third is open while 2 are made.
bool isCanExchangeEnergy() { return getBugEnergyTime() < getTotalEnergyBuyTime(); }

// Raises no event itself; buyEnergy does so after calling it.
void setBugEnergyTime(double delta) {
    if (loaded()) add(state().record, "buyEnergyTimes", delta);
}

long long getNowBugGoldTime() { return floored(state().record.get("buyGoldTimes")); }

void setNowBugGoldTime(double delta) {
    if (loaded()) add(state().record, "buyGoldTimes", delta);
}

long long getTotalGoldBuyTime() { return purchasesAllowed(gameData().gold); }
Value getBugGoldCost(long long n) { return purchasePrice(gameData().gold, n); }
// Gold differs by purchase number and so reads the list, where energy has a single amount.
Value getBugGold(long long n) { return entry(gameData().gold.values, n); }

// ---- arena counters ----

long long getArenaRest() { return floored(state().record.get("arenaTimes").get("rest")); }

void costArenaRest(double delta) {
    // The delta is added as given, so using up one try takes -1, whereas costEnergyCount expects a
    // positive amount.
    if (loaded()) add(sub("arenaTimes"), "rest", delta);
}

long long getArenaBuyTimes() { return floored(state().record.get("arenaTimes").get("buytimes")); }

void setArenaBuyTimes(double delta) {
    if (loaded()) add(sub("arenaTimes"), "buytimes", delta);
}

long long getTotalArenaBuyTime() { return purchasesAllowed(gameData().arena); }

Value getArenaBuyCost(long long n) { return purchasePrice(gameData().arena, n); }

// The default applies when the table is unreadable or gives no single amount.
double getArenaBuyValue() { return gameData().arena.value.value_or(kArenaBuyDefault); }

long long getArenaRefreshLastTime() { return floored(state().record.get("arenaRefresh")); }

void setArenaRefreshLastTime(const Value& time) {
    if (loaded()) state().record.set("arenaRefresh", time);
}

// ---- free draws ----

Value getDealCenterTimes() { return state().record.get("lotteryTimeRecord"); }

void setDealCenterTimes(long long machine, const Value& time) {
    // Machine m keeps its time in entry m - 1.
    if (loaded()) sub("lotteryTimeRecord").set(Value(machine - 1), time);
}

// ---- tutorial ----

Value getGuideIndex() { return state().guide; }

// ---- the energy purchase dialogue ----

void buyEnergy() {
    auto agent = base::rtAgent();
    auto notice = [&](const char* text) { noticePort::notice(agent, text); };
    // With a count of 380 the sum is exactly 500 and the purchase goes on; from 381 it is refused.
    if (getEnergyCount() + kEnergyCheck > kEnergyCeiling) return notice(kTooMuchEnergy);
    long long made = getBugEnergyTime();
    long long total = getTotalEnergyBuyTime();
    if (made >= total) return notice(kNoPurchasesLeft);
    // The price is that of the next purchase: with 2 made, number 3 is looked up. The check
    // against the total comes first, as it keeps VIP prices from players without VIP.
    Value cost = getBugEnergyCost(made + 1);
    if (!cost.isNumber()) {
        engine::log::print(std::string("Bad energy price in ") + kTradeFile);
        return;
    }
    if (cost.asNumber() > static_cast<double>(getCrystal())) return notice(kNoCrystals);
    Value ask = Value::table();
    ask.set("times", Value(made));
    ask.set("cost", cost);
    ask.set("energy", getBugEnergy());
    ask.set("total", Value(total));
    // The handler captures nothing from this call, whose locals may be gone by the time the player
    // confirms.
    noticePort::port()->confirm(agent, noticePort::Dialog::BuyEnergy, ask, [] {
        buyenergy([](const Error& err, const Value& reply) {
            if (err) return;
            Value rv = reply.get("retval");
            // The amounts come from the server's reply, not from the figures shown in the
            // dialogue. A cost of 50 becomes a delta of -50, reported under code 6.
            addEnergyCount(rv.get("get").asNumber());
            setCrystal(-rv.get("cost").asNumber(), 6);
            setBugEnergyTime(1);
            // Raised last, so listeners find energy, crystals and purchase count already updated.
            evChangeBuyEnergyTime()();
        });
    });
}

// ---- server commands ----

void updateUserInfo(std::function<void(const Error&)> callback) {
    if (!callback) callback = nop;
    // A level in the record marks it as loaded: later calls succeed at once without a request
    // until clear.
    if (!state().record.get("lv").isNil()) return callback(Error());
    netHelper::request(
        "user.getinfo", emptyArgs(), [](const Field& r) { state().record = r["retval"].table(); },
        [callback](const Error& err) {
            callback(err);
            // The level is read after the callback, so changes made there are included.
            if (!err) analysismanager::setAccountLevel(getLV());
        });
}

// Leaves the record alone; the caller applies the reply, as buyEnergy does.
void buyenergy(Callback callback) {
    netHelper::request("user.buyenergy", emptyArgs(), netHelper::wholeReply, std::move(callback));
}

void getdailyreward(Callback callback) {
    netHelper::request("user.getDailyReward", emptyArgs(), netHelper::wholeReply, std::move(callback));
}

void reqdailyrewardinfo(Callback callback) {
    netHelper::request(
        "user.getDailyRewardInfo", emptyArgs(),
        [](const Field& r) {
            Value list = r["retval"].value();
            // Any other answer is kept as an empty list, which getdailyrewardInfo does not accept
            // as cached.
            if (!list.isTable()) list = Value::table();
            state().signList = list;
            return list;
        },
        std::move(callback));
}

void getdailyrewardInfo(Callback callback) {
    Value list = state().signList;
    // Only a list with entries is answered from memory; an empty one is asked for again.
    if (list.isTable() && !list.asTable()->empty()) return orNop(std::move(callback))(Error(), list);
    reqdailyrewardinfo(std::move(callback));
}

void isDailySign(std::function<void(bool)> callback) {
    if (!callback) callback = [](bool) {};
    getdailyrewardInfo([callback](const Error& err, const Value& list) {
        // One entry equal to 1 is enough: 2, 1, 0 gives true. A failed request gives false.
        bool claimable = false;
        if (!err && list.isTable())
            for (const auto& [k, day] : list.asTable()->entries())
                if (day.isNumber() && day.asNumber() == 1) {
                    claimable = true;
                    break;
                }
        callback(claimable);
    });
}

void dailyenergy(Callback callback) {
    netHelper::request("user.dailyenergy", emptyArgs(), netHelper::retval, std::move(callback));
}

void getDailyEnergyState(Callback callback) {
    netHelper::request(
        "user.getDailyEnergyState", emptyArgs(),
        [](const Field& r) { return state().dailyEnergy = r["retval"].value(); }, std::move(callback));
}

// Keeps the reply as the last gift but does not mark the level as taken in the record;
// setLevelGift does that.
void levelReward(long long lv, Callback callback) {
    Value args = Value::table();
    args.set("lv", Value(lv));
    netHelper::request(
        "user.levelreward", args, [](const Field& r) { return state().levelGift = r["retval"].value(); },
        std::move(callback));
}

void exchangeGold(Callback callback) {
    netHelper::request("user.buygold", emptyArgs(), netHelper::wholeReply, std::move(callback));
}

void startDailyLottery(Callback callback) {
    netHelper::request("user.startDailyLottery", emptyArgs(), netHelper::wholeReply, std::move(callback));
}

void getServerTime(Callback callback) {
    netHelper::request("user.getCurrentTime", emptyArgs(), netHelper::retval, std::move(callback));
}

void gettarforminfo(Callback callback, const Value& userid) {
    Value args = Value::table();
    args.set("userid", userid);
    netHelper::request("user.gettarforminfo", args, netHelper::retval, std::move(callback));
}

void getGuideInfo(Callback callback) {
    Callback cb = orNop(std::move(callback));
    // Tests for nil and not for emptiness, so a guide without entries also counts as fetched and
    // is not asked for again.
    if (!state().guide.isNil()) return cb(Error(), state().guide);
    netHelper::request(
        "user.guideinfo", emptyArgs(),
        [](const Field& r) {
            Value map = r["retval"].value();
            if (!map.isTable()) map = Value::table();
            return state().guide = map;
        },
        cb);
}

void guidedone(const Value& triggerId) {
    std::string id = text(triggerId);
    // The step is marked without waiting for the server, but only once a guide has been fetched;
    // before that there is no table to mark it in.
    if (state().guide.isTable()) state().guide.set(id, Value(1));
    Value args = Value::table();
    // The server gets the id in its given type, while the local mark and the report use its text.
    args.set("idx", triggerId);
    netHelper::request(
        "user.guidedone", args,
        [id](const Field&) { report("event_2", "结束新手引导", Value(id), Value("结束引导第" + id + "步")); }, nullptr);
}

void getLvExp(Callback callback) {
    netHelper::request(
        "gameuser.getlvexp", Value(),
        [](const Field& r) {
            Value rv = r["retval"].value();
            // Merges into the table lvExpRecord exposes, so entries the reply leaves out keep
            // their former values.
            Value rec = state().lvExp;
            if (rv.isTable()) rv.asTable()->forEach([&](const Value& k, const Value& v) { rec.set(k, v); });
            return rec;
        },
        std::move(callback));
}

const Value& lvExpRecord() { return state().lvExp; }

// Dropping the record makes updateUserInfo ask again and lets a late setLV reply recognise that
// its session is over. lvExp gets a new table instead of being emptied, so a holder of the former
// one keeps its contents.
void clear() {
    State& s = state();
    s.record = Value();
    s.lvExp = Value::table();
    s.signList = Value();
    s.dailyEnergy = Value();
    s.levelGift = Value();
    s.guide = Value();
}

}  // namespace velmora::userInfo
