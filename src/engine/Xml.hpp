#pragma once
// Event-style XML reading. Text between two pieces of markup is handed over
// once, with entities expanded and leading and trailing white space removed,
// and only when something is left. The content of CDATA sections and comments
// comes through their own callbacks.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::xml {

struct Attribute {
    std::string_view name;
    std::string_view value;
};

class Handler {
public:
    virtual ~Handler() = default;
    // The XML declaration; encoding is absent when the declaration names none.
    virtual void declaration(std::string_view /*version*/, std::optional<std::string_view> /*encoding*/) {}
    // The document type declaration; the identifiers are absent when not given.
    virtual void doctype(std::string_view /*name*/, std::optional<std::string_view> /*systemId*/,
                         std::optional<std::string_view> /*publicId*/) {}
    virtual void startElement(std::string_view /*name*/, std::span<const Attribute> /*attributes*/) {}
    virtual void endElement(std::string_view /*name*/) {}
    virtual void text(std::string_view /*text*/) {}
    virtual void cdata(std::string_view /*text*/) {}
    virtual void comment(std::string_view /*text*/) {}
};

// Malformed markup: the parser's own message with its line and column.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the whole document, calling the handler as it goes. An exception
// thrown by the handler stops the reading and reaches the caller unchanged.
// The document is taken as UTF-8 whatever its declaration says; no external
// entity or DTD is ever fetched.
void parse(std::string_view document, Handler& handler);

}  // namespace engine::xml
