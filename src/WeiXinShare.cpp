/*
 * Sends an image's file name over the bridge and passes the service's result text to the caller's
 * callback, at most once per share.
 */
#include "WeiXinShare.hpp"

#include <memory>

#include "engine/Bridge.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::WeiXinShare {

using engine::Value;

namespace {
void share(const char* method, const std::string& fileName, ResultCallback cb) {
    if (!cb) cb = nop;
    // Shared, because the receiver and the fallback below each hold a copy of answer and must
    // spend the same callback.
    auto pending = std::make_shared<ResultCallback>(std::move(cb));
    auto answer = [pending](const std::string& result) {
        if (!*pending) return;
        // Emptied before the call, so a second answer made from inside it finds nothing to run.
        auto call = std::move(*pending);
        *pending = nullptr;
        call(result);
    };
    Value receiver = Value::function([answer](std::span<const Value> args) {
        answer(!args.empty() && args[0].isString() ? args[0].asString() : std::string());
        return Value();
    });
    if (engine::bridge::call(kTag, method, {Value(fileName), receiver}).absent()) answer("");
}
}  // namespace

void share2Friend(const std::string& fileName, ResultCallback cb) { share("share2Friend", fileName, std::move(cb)); }
void share2Circle(const std::string& fileName, ResultCallback cb) { share("share2Circle", fileName, std::move(cb)); }

}  // namespace velmora::WeiXinShare
