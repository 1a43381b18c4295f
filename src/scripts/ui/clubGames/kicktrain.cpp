// The shooting game, screen "kicktrain": the trained footballer shoots;
// each goal counts (game id 10003).
#include "scripts/ui/clubGames/shotGame.hpp"

namespace velmora::clubGames {
namespace {
uiManager::ScreenRegistrar reg("ui.clubGames.kicktrain",
                               [](const engine::Agent::Ptr& agent, const engine::Value&, const engine::Values&) {
                                   return shotGame::build(agent, {10003, "kicktrain", false});
                               });
}  // namespace
}  // namespace velmora::clubGames
