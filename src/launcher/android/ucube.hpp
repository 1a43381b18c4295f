#pragma once
// The UCube login, asked of the app's activity itself (tag "activity"). No
// module of this build loads it. The token is handed on, never printed.

#include <functional>

#include "engine/Value.hpp"

namespace velmora::ucube {

inline constexpr const char* kTag = "activity";

// (game id, token) after a login; both nil after a failure or a cancel, or
// when the activity offers no UCube login.
using LoginCallback = std::function<void(const engine::Value& gameId, const engine::Value& token)>;
void login(LoginCallback callback);

}  // namespace velmora::ucube
