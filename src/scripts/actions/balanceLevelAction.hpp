#pragma once
// The stage-map presenter: the unlock of the newest stage's button on a
// country's stage map (one action per quadrant of its name label), the
// looping glow of a claimable progress chest (one player per degree), and
// the national-team emblem effect, which blocks every touch while it plays.
// Its players run on the agents their callers pass; it holds the newest of
// each kind.

#include <functional>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::balanceLevelAction {

inline constexpr const char* kMapIcon = "settings.actions.balance.match_mapicon";
inline constexpr const char* kBox = "settings.actions.match_3box";
inline constexpr const char* kEmblem = "settings.actions.match_national_team_logo";

// "RU", "RD", "LU", "LD" for positions 1 to 4; nothing otherwise.
std::optional<std::string> quadrantAction(int position);
// "normal", "difficult", "verydifficult" for the degree numbers 1 to 3;
// nothing for any other value (another number, a degree's name).
std::optional<std::string> degreeAction(const engine::Value& degree);

// Plays the unlock of the button at `position` over its members, in place of
// the one held. The fourth argument is accepted and never called.
void balanceLevel(const engine::Agent::Ptr& agent, int position, const gameui::Symbols& symbols,
                  std::function<void()> unused = {});
void removeLevel();
// Loops the chest glow of `degree` over the stage map's members; `callback`
// runs after every pass. A degree outside 1 to 3 plays nothing.
void boxOpenAction(const engine::Agent::Ptr& agent, const engine::Value& degree, const gameui::Symbols& symbols,
                   std::function<void()> callback = {});
void removeBoxAction();
// Plays the emblem effect with every touch blocked; at its end removes the
// player, calls the callback, then lets touches through again.
void openCountryAction(const engine::Agent::Ptr& agent, const gameui::Symbols& symbols,
                       std::function<void()> callback = {});

// What is held now.
Action::Ptr mapIconPlayer();
Action::Ptr boxPlayer(int degree);
Action::Ptr emblemPlayer();
bool touchesBlocked();

}  // namespace velmora::balanceLevelAction
