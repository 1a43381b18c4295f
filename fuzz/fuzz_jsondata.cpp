// The game's framing on any received bytes, cut into chunks by the first
// byte: messages, protocol errors or waiting, never a crash; the buffer never
// holds more than its limit; whatever was read can be written. The bytes
// read as one JSON text give the same tree (or both an error) from the fast
// reader and the exact one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/Socket.hpp"
#include "kilnplugins/wick/Connection.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "support/SameValue.hpp"

namespace jsondata = velmora::wick::jsondata;
using velmora::wick::PollResult;

namespace {

void readersAgree(std::string_view text) {
    std::optional<engine::Value> fast, exact;
    try {
        fast = engine::json::parse(text);
    } catch (const engine::json::Error&) {
    }
    try {
        exact = engine::json::parseExactly(text);
    } catch (const engine::json::Error&) {
    }
    if (fast.has_value() != exact.has_value() || (fast && !testsupport::sameValue(*fast, *exact))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    std::size_t chunk = 1 + data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    readersAgree(bytes);
    if (bytes.size() > 4) readersAgree(bytes.substr(4));  // a framed message's text
    velmora::wick::Handler handler;
    handler.onRequest = [](const velmora::wick::ConnectionPtr&, const std::string&, const engine::Value& msg) {
        (void)jsondata::encode(msg);
        (void)jsondata::logText(msg);
    };
    auto conn =
        velmora::wick::Connection::fromSocket(std::make_unique<engine::net::Socket>(), jsondata::create(), handler);
    auto parser = jsondata::create()->newParser();
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        if (parser->push(bytes.substr(at, chunk))) return 0;
        if (parser->buffered() > jsondata::kMaxBuffer) __builtin_trap();
        for (;;) {
            PollResult r = parser->poll(*conn);
            if (r.kind == PollResult::Kind::Failed) return 0;
            if (r.kind == PollResult::Kind::Empty) break;
        }
    }
    return 0;
}
