/*
 * Joins the match library to the rest of the game: it copies debug switches into a match
 * configuration and passes the value of a result command's reply back through a callback.
 */
#include "scripts/matchLinks.hpp"

#include "engine/Log.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::matchLinks {

match::MatchDebug freshConfiguration() {
    // The reset must precede the reads: earlier changes to the app-wide configuration are dropped
    // here, and a switch without a default reads as false.
    debugcfg::resetToDefaults();
    const debugcfg::DebugCfg& c = debugcfg::current();
    match::MatchDebug m;
    m.showPlayerPosName = c.showPlayerPosName.value_or(false);
    m.useLogicMap = c.useLogicMap.value_or(false);
    m.debugmode = c.debugmode.value_or(false);
    m.debugRole = c.debugRole.value_or(false);
    m.allNormalPass = c.allNormalPass.value_or(false);
    m.GlobalCamera = c.GlobalCamera.value_or(false);
    m.gameskip = c.gameskip.value_or(false);
    m.totalTime = c.matchTime();
    return m;
}

void NetHelperReport::send(const std::string& cmd, std::function<void(const engine::Value&)> done) {
    netHelper::send(
        [cmd, done = std::move(done)](const netHelper::Reply& reply) {
            if (!reply.ok()) {
                engine::log::print(cmd + " ended without a reward");
                return done(engine::Value());
            }
            done(reply.retval());
        },
        cmd);
}

}  // namespace velmora::matchLinks
