#pragma once
// The gold ranking with each ranked player's information. The rankings
// screen loads it but calls nothing of it.

#include <functional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::rank {

// "rank.goldRank" {limit}; every run of digits of the reply's top-level
// `ids` is a user id; then "friends.getFriendsInfo" {userid} for all of them
// at once. The callback gets the whole replies in id order, or the first
// error with those that had arrived, each at its position.
void getRankInfo(long long limit, std::function<void(const Error&, const engine::Value& replies)> callback);

}  // namespace velmora::rank
