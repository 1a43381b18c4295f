#pragma once
// A text-line framing: "cmd;key=value;...\n" with an optional body whose
// length is the header field "contentLength". Requests and replies carry
// their number as "reqid". Values must hold neither ";" nor a line feed.
// No module of the client uses it; it is kept for tools that speak lines.

#include "kilnplugins/wick/Protocol.hpp"

namespace velmora::wick::SimpleMessage {

class LineParser : public Parser {
public:
    std::optional<std::string> push(std::string_view bytes) override;
    PollResult poll(Connection& conn) override;
    void clear() override { buffer_.clear(); }
    std::size_t buffered() const override { return buffer_.size(); }

private:
    std::string buffer_;
};

class LineProtocol : public Protocol {
public:
    std::unique_ptr<Parser> newParser() const override { return std::make_unique<LineParser>(); }
    std::string pack(const std::string& cmd, const engine::Value& record) const override;
    std::string packRequest(std::int64_t seq, const std::string& cmd, const engine::Value& record) const override;
    std::string packResponse(std::int64_t seq, const engine::Value& record) const override;
};

ProtocolPtr create();

}  // namespace velmora::wick::SimpleMessage
