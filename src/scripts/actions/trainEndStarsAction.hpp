#pragma once
// The stars that twinkle on the training result panel: "bg" of
// "settings.actions.traincenterEffect.train_stars", replaying until removed.
// One play module-wide; a second call replaces the first.

#include "scripts/actions/effectPlay.hpp"

namespace velmora::trainEndStarsAction {

inline constexpr const char* kTimeline = "settings.actions.traincenterEffect.train_stars";
void starsAction(const engine::Agent::Ptr& agent, const SymbolNodes& symbols);
// Stops the stars, if any.
void removeAction();
const effects::PlayPtr& current();

}  // namespace velmora::trainEndStarsAction
