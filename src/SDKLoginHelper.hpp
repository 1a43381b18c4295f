#pragma once
// The channel login bridge of this build ("BaiDu"): the channel's login
// service in the phone's Java layer, reached under the tag "BAIDU". Where the
// service is missing (the desktop build) every login ends with error 99999,
// as when the service gives no token. The token is never logged.

#include <functional>
#include <string>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::SDKLoginHelper {

inline constexpr const char* kTag = "BAIDU";
inline constexpr int kNoToken = 99999;

// The build's channel id.
std::string getChannel();
// Emulates another channel's build until the next reset (tests, developer tools).
void setChannel(std::string channel);

// Gets the channel login token {accessToken, channel}, or error 99999.
using LoginCallback = std::function<void(const Error& err, const engine::Value& token)>;
void login(LoginCallback callback);
void switchAccount(LoginCallback callback);
void logout();
// The channel's sound setting (builds of channel "CmGame"); on when the bridge gives no answer.
bool getSoundSetting();

}  // namespace velmora::SDKLoginHelper
