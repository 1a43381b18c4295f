#include "scripts/ui/eventCollection.hpp"

#include <memory>

#include "engine/Engine.hpp"

namespace velmora::eventCollection {

namespace {
struct State {
    CountEvent friends, mail, energy, book, questAward;
    engine::Dispatcher<std::vector<std::string>&> bigEvent;
    engine::Dispatcher<> refreshDailyQuest, sellCards;
    CountEvent cardsUpdata, challClub;
    engine::Dispatcher<bool> dailySign;
};
State& state() {
    // Dispatchers cannot be assigned, so a reset makes a fresh set.
    static auto s = std::make_unique<State>();
    static bool once = [] {
        engine::registerReset([] { s = std::make_unique<State>(); });
        return true;
    }();
    (void)once;
    return *s;
}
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
