#include "kilnplugins/globals.hpp"

#include "engine/Engine.hpp"

namespace velmora {

Globals& globals() {
    static Globals g;
    static bool once = [] {
        engine::registerReset([] { globals() = Globals{}; });
        return true;
    }();
    (void)once;
    return g;
}

}  // namespace velmora
