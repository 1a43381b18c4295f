#pragma once
// App-wide events that connect places which do not know each other: the
// unread counters and pushes with the main screen's badges, the card module
// with the screens that show the card count, closing screens with the
// daily-quest list, the country map with the stage screen, the sign-in
// screen with the main screen's badge. Firing one calls its listeners at
// once, in order, with the value given. They live for the whole run.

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
// A screen that counts toward daily quests has closed.
engine::Dispatcher<>& evRefreshDailyQuest();
// A sale of cards succeeded (after the seller's callback).
engine::Dispatcher<>& evSellCards();
CountEvent& evCardsUpdata();  // owned cards left, after each removal
CountEvent& evChallClub();    // stage button chosen on the country map: 1 to 10 clubs, 11 the national team
// Whether a sign-in reward can still be claimed.
engine::Dispatcher<bool>& evDailySign();

}  // namespace velmora::eventCollection
