#pragma once
// The achievements screen's fixed sample list, and a sender that nothing calls.

#include <functional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::achievement {

// The eleven entries {name, desc and describe (the same text), type (the screen's tab 1 to 5), reward
// {{"gold", amount}}, state (1 finished, 0 unfinished, 2 neither)}; the same
// list every time.
engine::Value getAchieveList();
// "achievement.getachievement" with no argument record; the whole reply.
void getAchievement(std::function<void(const Error&, const engine::Value& reply)> callback);

}  // namespace velmora::achievement
