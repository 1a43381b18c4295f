/*
 * Holds the five count dispatchers and the notice dispatcher in one module state, so each accessor
 * returns a reference to the same object on every call and a listener added in one place hears a
 * fire from another.
 */
#include "scripts/ui/eventCollection.hpp"

#include <memory>

#include "engine/Engine.hpp"

namespace velmora::eventCollection {

namespace {
struct State {
    CountEvent friends, mail, energy, book, questAward;
    engine::Dispatcher<std::vector<std::string>&> bigEvent;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

CountEvent& evUpdateFriend() { return state().friends; }
CountEvent& evUpdataMail() { return state().mail; }
CountEvent& evUpdateGiveEnergy() { return state().energy; }
CountEvent& evUpdateBook() { return state().book; }
CountEvent& evdailyQuestAward() { return state().questAward; }
engine::Dispatcher<std::vector<std::string>&>& evBigEventShow() { return state().bigEvent; }

}  // namespace velmora::eventCollection
