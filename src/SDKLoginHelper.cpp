/*
 * Asks the channel's login service for a token over the bridge and turns the reply into an error
 * or a token table. login and switchAccount share one path, ask, which hands the service a
 * receiver function and reports kNoToken itself when the bridge call comes back absent. The
 * channel name is module state, which setChannel replaces.
 */
#include "SDKLoginHelper.hpp"

#include <memory>

#include "engine/Bridge.hpp"
#include "engine/Engine.hpp"

namespace velmora::SDKLoginHelper {

using engine::Value;

namespace {
constexpr const char* kBuildChannel = "BaiDu";

struct State {
    std::string channel = kBuildChannel;
};
State& state() { return engine::moduleState<State>(); }

// The service answers once through the callback object; a second answer is
// not a second login.
void ask(const char* method, LoginCallback cb) {
    if (!cb) cb = nop;
    // The receiver and the fallback at the end hold separate copies of answer; the shared pointer
    // makes them spend the same callback.
    auto pending = std::make_shared<LoginCallback>(std::move(cb));
    auto answer = [pending](const Error& err, const Value& token) {
        if (!*pending) return;
        // Emptied before the call, so an answer that arrives during it is dropped.
        auto call = std::move(*pending);
        *pending = nullptr;
        call(err, token);
    };
    Value receiver = Value::function([answer](std::span<const Value> args) {
        Value got = args.empty() ? Value() : args[0];
        // No argument, a value that is not a text and an empty text all count as no token.
        if (!got.isString() || got.asString().empty()) {
            answer(Error(kNoToken), Value());
            return Value();
        }
        Value token = Value::table();
        token.set("accessToken", got);
        // Read when the answer comes, so a setChannel made in the meantime shows in the token.
        token.set("channel", getChannel());
        answer(Error(), token);
        return Value();
    });
    if (engine::bridge::call(kTag, method, {receiver}).absent()) answer(Error(kNoToken), Value());
}
}  // namespace

std::string getChannel() { return state().channel; }
void setChannel(std::string channel) { state().channel = std::move(channel); }

void login(LoginCallback cb) { ask("login", std::move(cb)); }
void switchAccount(LoginCallback cb) { ask("switchAccount", std::move(cb)); }
void logout() { engine::bridge::call(kTag, "logout"); }

bool getSoundSetting() {
    auto got = engine::bridge::call(kTag, "getSoundSetting");
    if (got.absent()) return true;
    return got.value.truthy();
}

}  // namespace velmora::SDKLoginHelper
