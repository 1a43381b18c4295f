#pragma once
// App-wide events that connect places which do not know each other: the
// unread counters and pushes with the main screen's badges. Firing one calls
// its listeners at once, in order, with the value given.

#include <string>
#include <vector>

#include "engine/Dispatcher.hpp"

namespace velmora::eventCollection {

using CountEvent = engine::Dispatcher<int>;

CountEvent& evUpdateFriend();      // friend requests
CountEvent& evUpdataMail();        // unread mails
CountEvent& evUpdateGiveEnergy();  // energy gifts
CountEvent& evUpdateBook();        // new cards
CountEvent& evdailyQuestAward();   // claimable daily-quest awards
// The notice list itself, not a copy: the marquee takes entries off its front.
engine::Dispatcher<std::vector<std::string>&>& evBigEventShow();

}  // namespace velmora::eventCollection
