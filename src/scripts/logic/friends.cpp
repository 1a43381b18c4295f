/*
 * Holds the friend list in one module state and sends the friend commands, each through
 * netHelper::request with a reader that turns the reply into the callback's result. The list is
 * built in two steps: a first reply names the players, then one record per player is gathered and
 * the gift flags are written into it. Later fetches with unchanged ids only rewrite those flags in
 * the held entries. The gift counts and the local edits work on that same held list, so they
 * depend on an earlier getList or addHeld.
 */
#include "scripts/logic/friends.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "scripts/logic/gatherReplies.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::friends {

using engine::Value;
using engine::record::Field;

namespace {

// The two flags stay as the values that arrived, so writeGifts puts them into an entry without
// converting them.
struct Triple {
    std::int64_t userid = 0;
    Value isRecive, isGive;
};

// When a gathering is stored, triples[i] and list entry i + 1 are the same friend. removeHeld and
// addHeld change only the list. `gathered` tells a fetched list from the empty table the state
// starts with.
struct State {
    std::vector<Triple> triples;
    bool gathered = false;
    Value list = Value::table();
    // Counts clears, so that a gathering answered after one holds nothing.
    long long session = 0;
};
State& state() { return engine::moduleState<State>(); }

// Calling an empty std::function throws, and the default argument covers only an omitted callback,
// not an empty one passed on.
Callback orNop(Callback cb) { return cb ? std::move(cb) : Callback(nop); }

// Takes a whole number or a string of digits. The dereference relies on fail not returning.
std::int64_t userId(const Field& f) {
    auto id = engine::record::wholeOrDigits(f.value());
    if (!id) f.fail("expected a user id, got " + engine::record::describe(f.value()));
    return *id;
}

std::vector<Triple> readTriples(const Field& r) {
    return r["retval"].list([](const Field& t) { return Triple{userId(t[1]), t[2].value(), t[3].value()}; });
}

std::vector<std::int64_t> readIds(const Field& r) { return r["retval"].list(userId); }

Value retvalOf(const Value& entry) { return entry.get("retval"); }

// A player's record: the whole reply, its retval naming the player.
Value playerEntry(std::int64_t id, const Field& reply) {
    // Called for its check alone: the id is written into this table two lines further down.
    reply["retval"].table();
    Value entry = reply.value();
    // retvalOf returns a handle to the same table, so a set on the temporary reaches the entry
    // itself.
    retvalOf(entry).set("userid", id);
    return entry;
}

// A missing or non-numeric flag reads as 0, which counts neither as waiting (1) nor as collected
// (2).
double gift(const Value& entry) { return retvalOf(entry).get("isRecive").asNumber(0); }

void writeGifts(const Value& entry, const Triple& t) {
    retvalOf(entry).set("isRecive", t.isRecive);
    retvalOf(entry).set("isGive", t.isGive);
}

// Order and length count too: ids 5, 7 against 7, 5 are not the same, because getList pairs flags
// with entries by position.
bool sameIds(const std::vector<Triple>& a, const std::vector<Triple>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Triple& x, const Triple& y) { return x.userid == y.userid; });
}

void gatherPlayers(const char* cmd, Callback cb) {
    netHelper::request(cmd, Value::table(), readIds,
                       [cb = orNop(std::move(cb))](const Error& err, const std::vector<std::int64_t>& ids) {
                           if (err) return cb(err, Value());
                           gatherReplies::gather("user.gettarinfo", "userid", ids, playerEntry, cb);
                       });
}

void answerRequest(Callback cb, const Value& userid, const char* cmd) {
    getNewApplyMsg::setNewFriendCount(-1);
    Value args = Value::table();
    args.set("userid", userid);
    netHelper::request(
        cmd, args, [userid](const Field&) { return userid; }, orNop(std::move(cb)));
}

// The reply's content is not read; the reader hands back the captured id, so the callback learns
// which player the answer concerns.
void byUser(const char* cmd, Callback cb, const Value& userid) {
    Value args = Value::table();
    args.set("userid", userid);
    netHelper::request(
        cmd, args, [userid](const Field&) { return userid; }, orNop(std::move(cb)));
}

// Gifts that waited among the held friends.
long long waitingGifts() {
    long long n = 0;
    for (const Value& e : state().list.asTable()->listPart())
        if (gift(e) == 1) ++n;
    return n;
}

}  // namespace

void getList(Callback cb) {
    cb = orNop(std::move(cb));
    long long session = state().session;
    netHelper::request("friend.getlist", Value::table(), readTriples,
                       [cb, session](const Error& err, const std::vector<Triple>& triples) {
                           if (err) return cb(err, Value());
                           State& s = state();
                           if (s.gathered && sameIds(triples, s.triples)) {
                               s.triples = triples;
                               const auto& held = s.list.asTable()->listPart();
                               for (std::size_t i = 0; i < held.size() && i < triples.size(); ++i)
                                   writeGifts(held[i], triples[i]);
                               return cb(Error(), s.list);
                           }
                           // The ids keep the order of the triples, which the pairing by position
                           // after the gathering needs.
                           std::vector<std::int64_t> ids;
                           for (const auto& t : triples) ids.push_back(t.userid);
                           gatherReplies::gather("user.gettarinfo", "userid", ids, playerEntry,
                                                 [cb, session, triples](const Error& e, const Value& entries) {
                                                     // If clear ran meanwhile, say session 0 at the
                                                     // request and 1 now, the entries still reach the
                                                     // callback, but without the flags from the triples,
                                                     // and the state stays untouched.
                                                     if (e || session != state().session) return cb(e, entries);
                                                     for (std::size_t i = 0; i < triples.size(); ++i)
                                                         writeGifts(entries.get(static_cast<long long>(i + 1)),
                                                                    triples[i]);
                                                     // Here the list becomes a new object; a screen
                                                     // holding the previous one no longer sees changes,
                                                     // unlike in the branch for unchanged ids.
                                                     state().triples = triples;
                                                     state().list = entries;
                                                     state().gathered = true;
                                                     cb(Error(), entries);
                                                 });
                       });
}

void radGetList(Callback cb) { gatherPlayers("friend.getrandomusers", std::move(cb)); }
void getRequestList(Callback cb) { gatherPlayers("friend.getreqlist", std::move(cb)); }

void addFriend(Callback cb, const Value& userid) { byUser("friend.add", std::move(cb), userid); }
void removeFriend(Callback cb, const Value& userid) { byUser("friend.remove", std::move(cb), userid); }
void ensureFriend(Callback cb, const Value& userid) { answerRequest(std::move(cb), userid, "friend.agree"); }
void reject(Callback cb, const Value& userid) { answerRequest(std::move(cb), userid, "friend.refuse"); }

void getEnergyByHit(Callback cb) {
    netHelper::request(
        "friend.getEnergyByHit", Value::table(),
        [](const Field& r) {
            // A reply without `error` counts as 0, a complete collection.
            Value stopped = r["retval"].value().get("error");
            if (stopped.asNumber(0) != 0) {
                // Not every gift was taken: only the server knows how many wait.
                getNewApplyMsg::reqNewCount();
            } else if (state().gathered) {
                // This runs in the reader, before the callback, so a callback that calls
                // setReciveState cannot turn the waiting 1s into 2s before they are counted. Held
                // flags 1, 2, 1, 0 lower the count by 2.
                getNewApplyMsg::setNewEnergyCount(-waitingGifts());
            } else {
                // Adding the negated count brings it to 0, for example 4 - 4; a count not yet
                // known changes by 0.
                getNewApplyMsg::setNewEnergyCount(-getNewApplyMsg::getNewEnergyCount().value_or(0));
            }
            return r.value();
        },
        orNop(std::move(cb)));
}

void sendEnergyToOne(const Value& userid, Callback cb) {
    Value args = Value::table();
    args.set("target", userid);
    netHelper::request("friend.sendEnergyToOne", args, netHelper::wholeReply, orNop(std::move(cb)));
}

void sendEnergyToAll(Callback cb) {
    netHelper::request("friend.sendEnergyToAll", Value::table(), netHelper::wholeReply, orNop(std::move(cb)));
}

void battle(std::function<void(const Error&, const level::MatchRecord&)> cb, const Value& userid) {
    Value args = Value::table();
    args.set("userid", userid);
    netHelper::request("friend.battle", args, level::readRecord, std::move(cb));
}

Value heldList() { return state().list; }

// The stored triples keep the removed id, so the next getList reply without it fails sameIds and
// all records are gathered again.
void removeHeld(const Value& userid) {
    Value& list = state().list;
    if (!list.isTable()) return;
    // The survivors are copied out first because the list is then emptied from its end and
    // refilled: removing B from A, B, C leaves A and C at 1 and 2.
    std::vector<Value> kept;
    for (const Value& e : list.asTable()->listPart())
        if (!(retvalOf(e).get("userid") == userid)) kept.push_back(e);
    // The held list object itself, so what screens hold of it follows.
    for (std::size_t i = list.length(); i >= 1; --i) list.set(Value(static_cast<long long>(i)), Value());
    for (auto& e : kept) list.push(e);
}

// The entry needs the shape playerEntry gives, since the gift counts and removeHeld read its
// `retval`.
void addHeld(const Value& entry) {
    if (!state().list.isTable()) state().list = Value::table();
    state().list.push(entry);
}

// With 3 friends this is 3, with 25 it is 20.
long long getEnergyTotalTimes() { return std::min(static_cast<long long>(state().list.length()), kDailyGifts); }

long long getReciveEnergyTime() {
    long long n = 0;
    for (const Value& e : state().list.asTable()->listPart())
        if (gift(e) == 2) ++n;
    return n;
}

// Only flags at 1 change, and only locally; the next successful getList overwrites them with the
// server's values.
void setReciveState() {
    for (const Value& e : state().list.asTable()->listPart())
        if (gift(e) == 1) retvalOf(e).set("isRecive", 2);
}

void clear() {
    // The session number must outlive the reset: back at 0, it could match a gathering begun
    // before the clear, which would then store its old list.
    long long session = state().session + 1;
    state() = State{};
    state().session = session;
}

}  // namespace velmora::friends
