/*
 * Asks the activity for a login and turns its three possible outcomes into one callback. The
 * listener table and the fallback for an absent bridge result share that callback, and no state
 * outlives the call except what the listener holds.
 */
#include "launcher/android/ucube.hpp"

#include <memory>

#include "engine/Bridge.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::ucube {

using engine::Value;

namespace {
Value arg(std::span<const Value> args, std::size_t i) { return i < args.size() ? args[i] : Value(); }
std::string text(const Value& v) { return v.isString() ? v.asString() : v.toString(); }
}  // namespace

void login(LoginCallback cb) {
    if (!cb) cb = nop;
    // Shared, because three listener functions and this function need the same callback, and the
    // listener can be called after login has returned.
    auto done = std::make_shared<LoginCallback>(std::move(cb));
    Value listener = Value::table();
    listener.set("success", Value::function([done](std::span<const Value> args) {
                     // Only the first argument is logged; the second is the token.
                     engine::log::print("Login Success. " + text(arg(args, 0)));
                     (*done)(arg(args, 0), arg(args, 1));
                     return Value();
                 }));
    listener.set("failure", Value::function([done](std::span<const Value> args) {
                     engine::log::print("Login Failed." + text(arg(args, 0)));
                     (*done)(Value(), Value());
                     return Value();
                 }));
    listener.set("cancel", Value::function([done](std::span<const Value>) {
                     engine::log::print("Login Canceled.");
                     (*done)(Value(), Value());
                     return Value();
                 }));
    if (engine::bridge::call(kTag, "ucubeLogin", {listener}).absent()) (*done)(Value(), Value());
}

}  // namespace velmora::ucube
