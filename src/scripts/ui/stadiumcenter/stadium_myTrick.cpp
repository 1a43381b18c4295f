/*
 * Defines the fourth tab's entry point, which ignores its arguments.
 */
#include "scripts/ui/stadiumcenter/stadium_myTrick.hpp"

namespace velmora::stadium_myTrick {

void run(const engine::Agent::Ptr&, const gameui::Symbols&, const gameui::Selectors&, int) {}

}  // namespace velmora::stadium_myTrick
