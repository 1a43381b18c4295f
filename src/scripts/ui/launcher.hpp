#pragma once
// The login screen "ui.launcher", for now its local login alone: on entry it
// selects the remembered server (1 when none), logs in with the stored login
// token or a fresh local one, and hands over to the start-up module. The
// title art, the account, server and notice panels and the channel login
// come with the login screen itself; its callers stay as they are.

#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"

namespace velmora::uiLauncher {

inline constexpr const char* kModule = "ui.launcher";
inline constexpr const char* kStartGame = "startGame";
inline constexpr const char* kCannotConnect = "无法连接到服务器";
inline constexpr const char* kNoTeam = "ui.launcher: the account has no team yet; team creation is not part of this client yet";

// The token a local login sends: the stored one, else {user, channel "pre"}
// with the stored account name or "user" and five random digits.
engine::Value localToken();

// The module's top-level code.
void run(const engine::Agent::Ptr& agent);

}  // namespace velmora::uiLauncher
