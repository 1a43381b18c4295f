// The HTTP response reader on any received bytes, cut into pieces by the
// first byte and read with or without a body: it waits for more, gives a
// response or fails clearly, and once the peer has closed it never waits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "prelauncher/http.hpp"

using Parser = velmora::Http::ResponseParser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t chunk = 1 + (data[0] & 0x3f);
    bool withBody = (data[0] & 0x40) == 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Parser parser(withBody);
    Parser::Result r = Parser::Result::More;
    for (std::size_t at = 0; at < bytes.size() && r == Parser::Result::More; at += chunk) {
        parser.feed(bytes.substr(at, chunk));
        r = parser.parse();
    }
    if (r == Parser::Result::More) {
        parser.close();
        r = parser.parse();
    }
    if (r == Parser::Result::More) __builtin_trap();  // a closed stream has nothing more to wait for
    if (parser.parse() != r) __builtin_trap();
    if (r == Parser::Result::Failed) {
        if (!parser.error()) __builtin_trap();
        return 0;
    }
    const auto& resp = parser.response();
    if (resp.content.has_value() != withBody) __builtin_trap();
    if (resp.content && resp.content->size() > bytes.size()) __builtin_trap();
    if (resp.errmsg.empty()) __builtin_trap();
    return 0;
}
