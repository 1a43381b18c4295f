/*
 * Forwards account details, level changes and custom events to the analytics service, one bridge
 * call each, ignoring the result. The functions share no state and need no order.
 */
#include "launcher/android/talkingdata.hpp"

#include "engine/Bridge.hpp"

namespace velmora::talkingdata {

using engine::Value;

void setAccount(const std::string& id, const std::string& type, const std::string& server, const std::string& name) {
    engine::bridge::call(kTag, "setAccount", {Value(id), Value(type), Value(server), Value(name)});
}

void setAccountLevel(long long level) { engine::bridge::call(kTag, "setAccountLevel", {Value(level)}); }

void onCustomEvent(const std::string& eventId, const Value& data) {
    // The service gets its own record, so the caller's table stays the caller's.
    Value record = Value::table();
    // Data that is not a table still sends the event, with an empty record.
    if (data.isTable()) data.asTable()->forEach([&](const Value& k, const Value& v) { record.set(k, v); });
    engine::bridge::call(kTag, "onCustomEvent", {Value(eventId), record});
}

}  // namespace velmora::talkingdata
