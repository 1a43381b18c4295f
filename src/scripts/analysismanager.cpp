/*
 * Passes account, level and event reports on to the talkingdata bridge when the system is one that
 * reports, and drops them otherwise. Custom events also go out through a dispatcher in the module
 * state, whatever the system.
 */
#include "scripts/analysismanager.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "engine/Platform.hpp"
#include "launcher/android/talkingdata.hpp"

namespace velmora::analysismanager {

using engine::Value;

namespace {
struct State {
    std::optional<bool> reporting;  // chosen on first use
    engine::Dispatcher<const std::string&, const std::string&, const Value&> customEvent;
};
State& state() { return engine::moduleState<State>(); }

// The answer is worked out from the system name on the first call and kept in the module state; an
// empty optional means it has not been asked yet.
bool reporting() {
    auto& r = state().reporting;
    if (!r) {
        const std::string& os = engine::platform::osName();
        r = os == "android" || os == "ios";
    }
    return *r;
}

std::string idText(const Value& id) {
    if (id.isString()) return id.asString();
    if (id.isNil()) return {};
    // Ids are whole numbers; one that came as a real is still written without a fraction.
    if (id.isNumber() && id.asNumber() == static_cast<double>(id.asInt())) return std::to_string(id.asInt());
    return id.toString();
}
}  // namespace

void setAccount(const Value& accountId, const std::string& accountType, const std::string& gameServer,
                const std::optional<std::string>& accountName) {
    if (!reporting()) return;
    talkingdata::setAccount(idText(accountId), accountType, gameServer, accountName.value_or(""));
}

void setAccountLevel(long long level) {
    if (reporting()) talkingdata::setAccountLevel(level);
}

void onCustomEvent(const std::string& eventId, const std::string& label, const Value& data) {
    // Listeners are told before the platform test, so they also hear events that are not reported.
    evCustomEvent()(eventId, label, data);
    if (reporting()) talkingdata::onCustomEvent(eventId, data);
}

engine::Dispatcher<const std::string&, const std::string&, const Value&>& evCustomEvent() {
    return state().customEvent;
}

}  // namespace velmora::analysismanager
