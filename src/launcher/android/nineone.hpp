#pragma once
// The 91 channel's login bridge (service tag "nineone"). No module of this
// build loads it. Where the service is missing a login ends with error 99999
// and no ids, as a channel login without a token does.

#include <functional>
#include <string>

#include "engine/Value.hpp"

namespace velmora::nineone {

inline constexpr const char* kTag = "nineone";

// (error code, user id, session id) as the service reports them.
using LoginCallback =
    std::function<void(const engine::Value& code, const engine::Value& userId, const engine::Value& sessionId)>;

// Registers the login listener with the service; once per run. Each login
// result goes to the callback of the latest `login`.
void load();
void login(LoginCallback callback);
// The service's exit dialog; the callback runs when the player confirms.
void showExit(std::function<void()> callback = {});
// Has the activity show the text briefly.
void makeTestText(const std::string& text);

}  // namespace velmora::nineone
