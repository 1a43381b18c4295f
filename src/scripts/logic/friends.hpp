#pragma once
// The friends data module: the friend list with each friend's record and
// the day's energy gifts, suggested players and friend requests, adding,
// removing, answering requests, giving and collecting energy, and friendly
// matches. Callbacks take the error first (netHelper::kShown when the player
// has seen the message already); a missing callback does nothing.
//
// A friend entry is the whole "user.gettarinfo" reply of that player, with
// `userid`, `isRecive` (1 a gift waits, 2 collected today) and `isGive` (1
// given today) written into its `retval`. The friend list handed out is the
// held list itself, so the friends screen edits it in place.

#include <functional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/level.hpp"

namespace velmora::friends {

using Callback = std::function<void(const Error& err, const engine::Value& result)>;

inline constexpr long long kDailyGifts = 20;

// "friend.getlist": the triples [user id, isRecive, isGive]. The records are
// gathered again ("user.gettarinfo" per friend, all at once) when the ids
// differ from the held ones; the gift fields always come from the newest
// triples. A gathering that fails gives its error with the entries that had
// arrived, and leaves the held list and triples as they were.
void getList(Callback callback = nop);
// "friend.getrandomusers" / "friend.getreqlist": the players' records gathered, in id order.
void radGetList(Callback callback = nop);
void getRequestList(Callback callback = nop);
// The callback gets the user id.
void addFriend(Callback callback, const engine::Value& userid);
void removeFriend(Callback callback, const engine::Value& userid);
// Lower the friend-request count by one, then "friend.agree" / "friend.refuse";
// a failed answer still lowers it.
void ensureFriend(Callback callback, const engine::Value& userid);
void reject(Callback callback, const engine::Value& userid);
// "friend.getEnergyByHit": collects every waiting gift; the callback gets the
// whole reply (`retval.energy`, `retval.error` 1 the day's limit, 2 energy at
// its ceiling). The gift count goes down by the gifts collected: the held
// friends whose gift waited, or all of them (to 0) without a held list. When
// the reply says the collection stopped early, the count is fetched again.
void getEnergyByHit(Callback callback = nop);
void sendEnergyToOne(const engine::Value& userid, Callback callback = nop);
void sendEnergyToAll(Callback callback = nop);
// "friend.battle": the match input record of a friendly match; a record that
// fails its check reaches the callback as an error.
void battle(std::function<void(const Error&, const level::MatchRecord&)> callback, const engine::Value& userid);

// The held friend list (an empty list before the first gathering).
engine::Value heldList();
// The held list without the friend of that user id (a friend removed), and
// with an entry appended (an applicant accepted); the list object stays the same.
void removeHeld(const engine::Value& userid);
void addHeld(const engine::Value& entry);
// Gifts that can be collected a day: the held friends, at most kDailyGifts.
long long getEnergyTotalTimes();
// Held friends whose gift was collected today.
long long getReciveEnergyTime();
// Every held friend whose gift waited is marked collected.
void setReciveState();
void clear();

}  // namespace velmora::friends
