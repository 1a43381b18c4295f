#pragma once
// What a framing protocol gives a connection: a parser for received bytes
// and the packing of outgoing messages.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Value.hpp"

namespace velmora::wick {

class Connection;

struct PollResult {
    enum class Kind { Empty, Taken, Failed };
    Kind kind = Kind::Empty;
    std::string error;
};

class Parser {
public:
    virtual ~Parser() = default;
    // Appends received bytes; returns the error text when the buffer cannot take them.
    virtual std::optional<std::string> push(std::string_view bytes) = 0;
    // Takes at most one whole message and hands it to the connection.
    virtual PollResult poll(Connection& conn) = 0;
    virtual void clear() = 0;
    // Received bytes not yet taken.
    virtual std::size_t buffered() const = 0;
};

class Protocol {
public:
    virtual ~Protocol() = default;
    virtual std::unique_ptr<Parser> newParser() const = 0;
    // The record gains "cmd" (and "seqid") itself; a nil record stands for an empty one.
    virtual std::string pack(const std::string& cmd, const engine::Value& record) const = 0;
    virtual std::string packRequest(std::int64_t seq, const std::string& cmd, const engine::Value& record) const = 0;
    virtual std::string packResponse(std::int64_t seq, const engine::Value& record) const = 0;
};

using ProtocolPtr = std::shared_ptr<const Protocol>;

}  // namespace velmora::wick
