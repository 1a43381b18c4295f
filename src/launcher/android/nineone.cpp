/*
 * Passes logins, the exit dialog and short texts to the service through bridge calls. One
 * listener, registered once per module state, serves all logins: it looks up the stored callback
 * when a result arrives, so a newer login takes over from an older one.
 */
#include "launcher/android/nineone.hpp"

#include "SDKLoginHelper.hpp"
#include "engine/Bridge.hpp"
#include "engine/Engine.hpp"

namespace velmora::nineone {

using engine::Value;

namespace {
struct State {
    bool loaded = false;
    LoginCallback current;
};
State& state() { return engine::moduleState<State>(); }

Value arg(std::span<const Value> args, std::size_t i) { return i < args.size() ? args[i] : Value(); }
}  // namespace

void load() {
    if (state().loaded) return;
    state().loaded = true;
    engine::bridge::call(kTag, "setLoginListener", {Value::function([](std::span<const Value> args) {
                             // Works on a copy, so a callback that starts another login does not
                             // destroy itself while running.
                             if (auto cb = state().current) cb(arg(args, 0), arg(args, 1), arg(args, 2));
                             return Value();
                         })});
}

void login(LoginCallback cb) {
    load();
    state().current = cb;
    // An absent result means no listener call is awaited, so the callback is answered here.
    if (engine::bridge::call(kTag, "login").absent() && cb) cb(Value(SDKLoginHelper::kNoToken), Value(), Value());
}

void showExit(std::function<void()> cb) {
    engine::bridge::call(kTag, "showExit", {Value::function([cb](std::span<const Value>) {
                             if (cb) cb();
                             return Value();
                         })});
}

void makeTestText(const std::string& text) { engine::bridge::call(kTag, "makeTestText", {Value(text)}); }

}  // namespace velmora::nineone
