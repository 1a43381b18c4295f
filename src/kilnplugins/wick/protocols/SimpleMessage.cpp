/*
 * Turns messages into header lines with an optional body and reads them back. Connection feeds
 * bytes to push() and then calls poll() until nothing whole is left or an error comes; poll()
 * hands each message on as a response or a push. A message stays in buffer_ until it is complete,
 * so its header may be parsed more than once.
 */
#include "kilnplugins/wick/protocols/SimpleMessage.hpp"

#include <charconv>

#include "engine/Log.hpp"
#include "kilnplugins/wick/Connection.hpp"

namespace velmora::wick::SimpleMessage {

using engine::Value;

namespace {
std::string fieldText(const Value& v) { return v.isString() ? v.asString() : v.toString(); }

// Command "ping" with a field name of "kim" gives "ping;name=kim;" and a line feed.
std::string line(const std::string& cmd, const Value& record) {
    std::string out = cmd + ";";
    if (record.isTable())
        record.asTable()->forEach(
            [&](const Value& k, const Value& v) { out += fieldText(k) + "=" + fieldText(v) + ";"; });
    out += '\n';
    return out;
}

Value withField(const Value& record, const char* key, Value v) {
    Value r = record.isTable() ? record : Value::table();
    r.set(key, std::move(v));
    return r;
}
}  // namespace

std::optional<std::string> LineParser::push(std::string_view bytes) {
    buffer_.append(bytes);
    return std::nullopt;
}

PollResult LineParser::poll(Connection& conn) {
    // Skip empty lines before the header.
    std::size_t start = 0;
    while (start < buffer_.size() && (buffer_[start] == '\n' || buffer_[start] == '\r')) ++start;
    std::size_t eol = buffer_.find('\n', start);
    if (eol == std::string::npos) {
        // No whole line yet, so only the leading line breaks can go.
        buffer_.erase(0, start);
        return {};
    }
    std::string header = buffer_.substr(start, eol - start);
    if (!header.empty() && header.back() == '\r') header.pop_back();
    std::string cmd;
    Value fields = Value::table();
    std::size_t pos = 0;
    // The first part that is not empty is the command, and later parts without "=" are ignored:
    // "push;a=1;b" gives push with a as "1". After the last part, pos passes header.size() and
    // ends the loop.
    while (pos <= header.size()) {
        std::size_t semi = header.find(';', pos);
        std::string part = header.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
        pos = semi == std::string::npos ? header.size() + 1 : semi + 1;
        if (part.empty()) continue;
        if (cmd.empty()) {
            cmd = part;
            continue;
        }
        auto eq = part.find('=');
        // Splits at the first "=", so "x=1=2" gives x the value "1=2".
        if (eq != std::string::npos) fields.set(part.substr(0, eq), part.substr(eq + 1));
    }
    if (cmd.empty()) return PollResult{PollResult::Kind::Failed, "Missing command."};
    std::size_t bodyLength = 0;
    Value cl = fields.get("contentLength");
    if (!cl.isNil()) {
        const std::string& t = cl.asString();
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), bodyLength);
        if (ec != std::errc() || p != t.data() + t.size())
            return PollResult{PollResult::Kind::Failed, "Content length not a number."};
    }
    // The body is not all here: nothing is erased, and the next poll starts at the same header.
    // The subtraction cannot wrap, since eol lies inside the buffer.
    if (buffer_.size() - (eol + 1) < bodyLength) return {};
    std::string body = buffer_.substr(eol + 1, bodyLength);
    buffer_.erase(0, eol + 1 + bodyLength);
    engine::log::print("Recv:" + header + (body.empty() ? "" : "\n" + body));
    // A contentLength of 0 still gives an empty "body"; without that field there is none.
    if (!body.empty() || !cl.isNil()) fields.set("body", body);
    if (cmd == "response") {
        Value seq = fields.get("reqid");
        long long n = 0;
        const std::string& t = seq.asString();
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        if (seq.isNil() || ec != std::errc() || n == 0)
            return PollResult{PollResult::Kind::Failed, "Response with invalid reqid."};
        (void)p;
        conn.deliverResponse(Value(n), fields);
    } else {
        conn.deliverPush(cmd, fields);
    }
    return PollResult{PollResult::Kind::Taken, {}};
}

std::string LineProtocol::pack(const std::string& cmd, const Value& record) const { return line(cmd, record); }

std::string LineProtocol::packRequest(std::int64_t seq, const std::string& cmd, const Value& record) const {
    return line(cmd, withField(record, "reqid", static_cast<long long>(seq)));
}

// The command "response" is what makes poll() at the receiving end look for a waiting request.
std::string LineProtocol::packResponse(std::int64_t seq, const Value& record) const {
    return line("response", withField(record, "reqid", static_cast<long long>(seq)));
}

ProtocolPtr create() { return std::make_shared<LineProtocol>(); }

}  // namespace velmora::wick::SimpleMessage
