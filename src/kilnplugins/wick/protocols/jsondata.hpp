#pragma once
// The game's framing: a 4-byte little-endian length, then one JSON object.
// The writer keeps the server's dialect: only backslash, both quotes, line
// feed and tab are escaped; numbers carry 14 significant digits, whole
// numbers are exact; a list from 1 is an array, an empty table is "[]".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kilnplugins/wick/Protocol.hpp"

namespace velmora::wick::jsondata {

inline constexpr std::size_t kMaxBuffer = 1048576;

// The JSON text of a value. With `redact`, the values of "password",
// "loginToken" and "guid" are written as "***" at any depth (for logs).
std::string encode(const engine::Value& v, bool redact = false);
// Length prefix followed by the text.
std::string frame(std::string_view json);
// The log form of a message: the text with the secret fields left out.
std::string logText(const engine::Value& message);

class JsonParser : public Parser {
public:
    std::optional<std::string> push(std::string_view bytes) override;
    PollResult poll(Connection& conn) override;
    void clear() override;
    std::size_t buffered() const override { return end_ - start_; }

private:
    std::string buffer_;     // the bytes, then zeros for the reader to look past
    std::size_t start_ = 0;  // bytes before this were taken already
    std::size_t end_ = 0;    // the padding starts here
};

class JsonProtocol : public Protocol {
public:
    std::unique_ptr<Parser> newParser() const override;
    std::string pack(const std::string& cmd, const engine::Value& record) const override;
    std::string packRequest(std::int64_t seq, const std::string& cmd, const engine::Value& record) const override;
    std::string packResponse(std::int64_t seq, const engine::Value& record) const override;
};

// The protocol object (`new` of jsondata).
ProtocolPtr create();

}  // namespace velmora::wick::jsondata
