// The bicycle-kick game: the crossing game of headertrain with the bicycle
// kick, its own game id and a shorter marker travel.
#include "scripts/ui/clubGames/headertrain.hpp"

namespace velmora::clubGames {
namespace {
uiManager::ScreenRegistrar reg("ui.clubGames.bicycletrain",
                               [](const engine::Agent::Ptr& agent, const engine::Value&, const engine::Values&) {
                                   return runCrossGame(kBicycleGame, agent);
                               });
}  // namespace
}  // namespace velmora::clubGames
