/*
 * Holds the app-wide dispatchers and hands each of them out by reference. All sit in one State
 * supplied by engine::moduleState, so a listener added through an accessor and a later fire
 * through the same accessor meet on the same object.
 */
#include "scripts/ui/shared/eventCollection.hpp"

#include <memory>

#include "engine/Engine.hpp"

namespace velmora::eventCollection {

namespace {
struct State {
    CountEvent friends, mail, energy, book, questAward;
    // The list travels by non-const reference, so an entry one listener erases is already gone for
    // the next listener.
    engine::Dispatcher<std::vector<std::string>&> bigEvent;
    engine::Dispatcher<> refreshDailyQuest, sellCards;
    CountEvent cardsUpdata, challClub;
    engine::Dispatcher<bool> dailySign;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

CountEvent& evUpdateFriend() { return state().friends; }
CountEvent& evUpdataMail() { return state().mail; }
CountEvent& evUpdateGiveEnergy() { return state().energy; }
CountEvent& evUpdateBook() { return state().book; }
CountEvent& evdailyQuestAward() { return state().questAward; }
engine::Dispatcher<std::vector<std::string>&>& evBigEventShow() { return state().bigEvent; }
engine::Dispatcher<>& evRefreshDailyQuest() { return state().refreshDailyQuest; }
engine::Dispatcher<>& evSellCards() { return state().sellCards; }
CountEvent& evCardsUpdata() { return state().cardsUpdata; }
CountEvent& evChallClub() { return state().challClub; }
engine::Dispatcher<bool>& evDailySign() { return state().dailySign; }

}  // namespace velmora::eventCollection
