#pragma once
// Empties every cache of the club data model, as when the player leaves for
// the login screen, so that the next account's start-up asks the server
// for everything again.

namespace velmora::clearLogic {

// Calls `clear` of userInfo, arena, cards, dailyQuest, equip, formation,
// friends, getNewApplyMsg, item, level, mail, passskill, tactics and
// teamform, in this order.
void clearUser();

}  // namespace velmora::clearLogic
