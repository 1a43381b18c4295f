/*
 * Hands out the single shared instance held in the engine's module state.
 */
#include "kilnplugins/globals.hpp"

#include "engine/Engine.hpp"

namespace velmora {

Globals& globals() { return engine::moduleState<Globals>(); }

}  // namespace velmora
