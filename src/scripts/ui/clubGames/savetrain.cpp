// The goalkeeping game, screen "savetrain": the trained footballer keeps
// goal; each save counts (game id 10002).
#include "scripts/ui/clubGames/shotGame.hpp"

namespace velmora::clubGames {
namespace {
uiManager::ScreenRegistrar reg("ui.clubGames.savetrain",
                               [](const engine::Agent::Ptr& agent, const engine::Value&, const engine::Values&) {
                                   return shotGame::build(agent, {10002, "savetrain", true});
                               });
}  // namespace
}  // namespace velmora::clubGames
