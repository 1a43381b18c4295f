#include "scripts/logic/others.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/WallTimer.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "launcher/base.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::others {

using engine::Value;

namespace {
struct State {
    bool loaded = false;
};
State& state() { return engine::moduleState<State>(); }

void beat() {
    // No beat without a connection: it would only show the network message
    // every 15 seconds while recovery or the login screen is up.
    if (!base::getConnection().first) return;
    netHelper::request(
        "other.ping", Value::table(), [](const engine::record::Field&) {}, nullptr);
}

void request(const char* cmd, Callback cb, bool wholeReply, bool printHeaders) {
    load();
    netHelper::request(
        cmd, Value::table(),
        [wholeReply, printHeaders](const engine::record::Field& r) {
            if (printHeaders) engine::log::print(":::::headers:::::" + wick::jsondata::logText(r.value()));
            return wholeReply ? netHelper::wholeReply(r) : netHelper::retval(r);
        },
        std::move(cb));
}
}  // namespace

void load() {
    if (state().loaded) return;
    state().loaded = true;
    netHelper::filterCmd({"other.ping"});
    // Wall-clock seconds: the server times the client out by them, whatever
    // the frame cap or a stall makes of the game clock.
    engine::wallInterval(*base::rtAgent(), kHeartbeatSeconds, beat);
}

void onLogin(Callback cb) { request("other.onLogin", std::move(cb), true, false); }
void getBetaTestActiveInfo(Callback cb) { request("other.getBetaTestActiveInfo", std::move(cb), false, true); }
void getOnlineTimerAward(Callback cb) { request("other.getOnlineTimerAward", std::move(cb), false, true); }
void afterShare(Callback cb) { request("other.afterShare", std::move(cb), false, true); }

}  // namespace velmora::others
