#pragma once
// The friends data module, as far as the friend-request and energy-gift
// counters need it. The lists and the other commands are built with the
// friends screen.

#include <functional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::friends {

using Callback = std::function<void(const Error& err, const engine::Value& result)>;

// Lower the friend-request count by one, then send "friend.agree" /
// "friend.refuse" {userid}; the callback gets the user id. The count goes
// down before the request, so a failed answer still lowers it.
void ensureFriend(Callback callback, const engine::Value& userid);
void reject(Callback callback, const engine::Value& userid);
// "friend.getEnergyByHit" {}: collects every waiting gift; on success the
// energy-gift count goes down by one and the callback gets the whole reply.
void getEnergyByHit(Callback callback = nop);

}  // namespace velmora::friends
