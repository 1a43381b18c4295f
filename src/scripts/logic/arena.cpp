/*
 * Sends the arena requests and keeps two answers in module state, the player's rank and the sorted
 * opponents. The readers given to netHelper turn a reply into a value and store it before the
 * callback runs. Purchases work on the account record instead: buyChallengeTime checks the counts,
 * price and crystals there, asks the player, sends the request through buy and lets applyPurchase
 * write the result back. Its checks run in a fixed order, and the first that fails ends the call.
 */
#include "scripts/logic/arena.hpp"

#include <algorithm>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/noticePort.hpp"
#include "scripts/logic/userInfo.hpp"

namespace velmora::arena {

using engine::Value;
using engine::record::Field;

namespace {
struct State {
    Value rank;
    Value list = Value::table();
};
State& state() { return engine::moduleState<State>(); }

// Calling an empty std::function throws, so a missing callback is swapped for nop before the
// request takes it.
Callback orNop(Callback cb) { return cb ? std::move(cb) : Callback(nop); }

long long purchasesMade() { return userInfo::getArenaBuyTimes(); }

// The opponents in rank order; a missing power made up.
Value readOpponents(const Field& r) {
    struct Entry {
        std::int64_t rank;
        Value record;
    };
    auto entries = r["retval"]["list"].list([](const Field& e) {
        // The entry must be a table before its fields are read.
        e.table();
        return Entry{e["rank"].whole(), e.value()};
    });
    // Being stable, the sort keeps reply order for equal ranks: ranks 3, 1, 1 become 1, 1, 3 with
    // the two ones in the order they came.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    Value list = Value::table();
    for (const Entry& e : entries) {
        // The drawn power is written into the record, so it stays the same while this list is
        // held; the next getList draws again.
        if (e.record.get("power").isNil())
            e.record.set("power", engine::Engine::get().random().range(kPowerLow, kPowerHigh));
        list.push(e.record);
    }
    return list;
}

void applyPurchase(const Value& reply) {
    Value rv = reply.get("retval");
    userInfo::costArenaRest(rv.get("arenaTimes").asNumber());
    // The reply gives the cost as a positive amount, so it is negated: a costcash of 50 is passed
    // on as -50.
    userInfo::setCrystal(-rv.get("costcash").asNumber(), 6);
    userInfo::setArenaBuyTimes(1);
}
}  // namespace

void getRank(Callback cb) {
    netHelper::request(
        "arena.getrank", Value::table(),
        [](const Field& r) {
            state().rank = Value(r["retval"]["rank"].whole());
            return state().rank;
        },
        orNop(std::move(cb)));
}

void getList(Callback cb) {
    netHelper::request(
        "arena.getlist", Value::table(),
        [](const Field& r) {
            // The new list is complete before the assignment, so an entry that cannot be read
            // leaves the held list untouched.
            state().list = readOpponents(r);
            return state().list;
        },
        orNop(std::move(cb)));
}

void challengeTeam(const Value& id, std::function<void(const Error&, const level::MatchRecord&)> cb) {
    Value args = Value::table();
    args.set("id", id);
    netHelper::request("arena.challenge", args, level::readRecord, std::move(cb));
}

void gettop5(Callback cb) {
    Value args = Value::table();
    args.set("count", kTopCount);
    netHelper::request(
        "arena.getTop", args, [](const Field& r) { return r["retval"]["list"].table(); }, orNop(std::move(cb)));
}

void buy(Callback cb) { netHelper::request("arena.buy", Value::table(), netHelper::wholeReply, orNop(std::move(cb))); }

long long getTotalBuyTime() { return userInfo::getTotalArenaBuyTime(); }
// Prices go by the number of the purchase about to be made: after two purchases this looks up the
// third.
Value getBuyTimesCost() { return userInfo::getArenaBuyCost(purchasesMade() + 1); }
double getBuyChallengeTimes() { return userInfo::getArenaBuyValue(); }
bool isCanBuyTime() { return purchasesMade() < getTotalBuyTime(); }

void buyChallengeTime(std::function<void()> cb) {
    auto notice = [](const char* text) { noticePort::notice(nullptr, text); };
    if (userInfo::getArenaRest() > 0) return notice(kChallengesLeftText);
    if (!isCanBuyTime()) return notice(kUsedUpText);
    Value cost = getBuyTimesCost();
    // A missing price ends the call with a log line only; the player gets no notice and no dialog.
    if (!cost.isNumber()) return engine::log::print("arena: no price for this purchase in the price table");
    if (cost.asNumber() > static_cast<double>(userInfo::getCrystal())) return notice(kNoCrystalsText);
    Value ask = Value::table();
    ask.set("buyTime", purchasesMade());
    ask.set("cost", cost);
    ask.set("times", getBuyChallengeTimes());
    ask.set("total", getTotalBuyTime());
    noticePort::port()->confirm(nullptr, noticePort::Dialog::BuyChallenges, ask, [cb] {
        buy([cb](const Error& err, const Value& reply) {
            // A failed purchase changes no counts and does not call cb, so cb means the purchase
            // has been applied.
            if (err) return;
            applyPurchase(reply);
            if (cb) cb();
        });
    });
}

Value heldRank() { return state().rank; }
Value heldList() { return state().list; }
void clear() { state() = State{}; }

}  // namespace velmora::arena
