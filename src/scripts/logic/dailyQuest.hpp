#pragma once
// The daily-quest data module, as far as the claimable-award counter needs
// it: claiming a quest's award or an activeness box. The quest list is built
// with the daily-quest screen.

#include <functional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::dailyQuest {

using Callback = std::function<void(const Error& err, const engine::Value& reward)>;

// "quest.getQuestAward" {index} (the quest's position, from 1); on success
// the claimable-award count goes down by one and the callback gets "retval",
// the reward record.
void getQuestAward(int index, Callback callback = nop);
// The same with "quest.getActivenessAward" {index} (box 1 to 4); the reply is
// printed to the console.
void getActivenessAward(int index, Callback callback = nop);

}  // namespace velmora::dailyQuest
