#pragma once
// For tests of the screens that open the match road: the versus screen, the
// stage map, the world tour and the arena (and, apart, the match menu and the
// activity challenges) as recording stand-ins (what their openers
// hand them lands in standIns::shows()), until the engine's next reset.

#include <string>
#include <tuple>
#include <utility>

#include "StandIns.hpp"
#include "scripts/uiManager.hpp"

namespace matchroad {

inline void useStandIns() {
    for (auto [name, module, closeAt] :
         {std::tuple{"garenaVs", "ui.match.garenaVs", 4}, std::tuple{"matchLevel", "ui.match.matchLevel", 2},
          std::tuple{"worldTourChallenge", "ui.match.worldTourChallenge", 0}, std::tuple{"arena", "ui.match.arena", 0}})
        velmora::uiManager::setScreenModule(
            module, [n = std::string(name), c = closeAt](const engine::Agent::Ptr&, const engine::Value&,
                                                         const engine::Values&) {
                return std::make_shared<velmora::standIns::StandInScreen>(n, c);
            });
}

// The match menu and the two activity challenges as recording stand-ins, for
// tests of the screens that come back to them (closing callback first).
inline void useMenuStandIns() {
    for (auto [name, module] : {std::pair{"choice", "ui.match.choice"}, std::pair{"club", "ui.match.club"},
                                std::pair{"countryChallenge", "ui.match.countryChallenge"}})
        velmora::uiManager::setScreenModule(
            module, [n = std::string(name)](const engine::Agent::Ptr&, const engine::Value&, const engine::Values&) {
                return std::make_shared<velmora::standIns::StandInScreen>(n, 0);
            });
}

}  // namespace matchroad
