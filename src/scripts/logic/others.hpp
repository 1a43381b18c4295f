#pragma once
// A few commands of the group "other", and the heartbeat: "other.ping" every
// 15 seconds of wall clock on the session's agent, without the busy overlay;
// after a stall longer than that, one ping at once.

#include <functional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::others {

inline constexpr double kHeartbeatSeconds = 15;

using Callback = std::function<void(const Error& err, const engine::Value& result)>;

// Puts "other.ping" on the filter list and starts the heartbeat; once per run.
void load();

// Each sends its command with an empty record; the callback gets the error
// the caller must decide on (netHelper::kShown when already shown), or
// nothing and the result: the whole reply for onLogin, "retval" for the others.
void onLogin(Callback callback);
void getBetaTestActiveInfo(Callback callback);
void getOnlineTimerAward(Callback callback);
void afterShare(Callback callback);

}  // namespace velmora::others
