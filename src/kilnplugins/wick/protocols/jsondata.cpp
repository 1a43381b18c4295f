/*
 * Frames messages as a four-byte length followed by JSON text. Outgoing records pass through
 * packed(), which encodes them with Writer and adds the length with frame(). Incoming bytes
 * collect in JsonParser::push(); poll() then cuts out one message, parses it and gives it to the
 * connection according to its "cmd". Log lines use a second encoding in which the values of secret
 * keys are masked.
 */
#include "kilnplugins/wick/protocols/jsondata.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/wick/Connection.hpp"

namespace velmora::wick::jsondata {

using engine::Table;
using engine::Value;

namespace {

// Copies unchanged bytes in runs instead of one by one. For a"b, the quote at index 1 first sends
// out "a", then its escape, and run moves to 2; the append after the loop writes "b".
void writeString(std::string& out, std::string_view s) {
    out += '"';
    std::size_t run = 0;  // start of the bytes that go out unchanged
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char* esc = nullptr;
        switch (s[i]) {
            case '\\': esc = "\\\\"; break;
            case '"': esc = "\\\""; break;
            case '\'': esc = "\\'"; break;
            case '\n': esc = "\\n"; break;
            case '\t': esc = "\\t"; break;
            default: continue;
        }
        out.append(s.data() + run, i - run);
        out += esc;
        run = i + 1;
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

// Keys whose values are masked in logs. The match is exact, so a new secret field must be added
// here under its precise name.
bool isSecret(const Value& key) {
    if (!key.isString()) return false;
    const std::string& k = key.asString();
    return k == "password" || k == "loginToken" || k == "guid";
}

// Builds the text in out by recursion. Values that encodable() refuses are left out of objects,
// and a table holding one in a list position is written as an object, so the other entries keep
// their own keys: 1, a function, 3 becomes {"1":1,"3":3}.
class Writer {
public:
    explicit Writer(bool redact) : redact_(redact) {}
    std::string out;

    bool encodable(const Value& v) const {
        switch (v.type()) {
            case Value::Type::Nil:
            case Value::Type::Boolean:
            case Value::Type::Integer:
            case Value::Type::String: return true;
            case Value::Type::Real: return std::isfinite(v.asNumber());
            // A table that contains itself cannot be written; it is skipped like a function.
            case Value::Type::Table: return !onPath(v.asTable().get());
            default: return false;
        }
    }

    // Tables test their values before calling this, so the fallback to null is for a value passed
    // straight to encode().
    void write(const Value& v) {
        switch (v.type()) {
            case Value::Type::Boolean: out += v.asBool() ? "true" : "false"; return;
            case Value::Type::Integer: out += std::to_string(v.asInt()); return;
            case Value::Type::Real:
                // Whole numbers are exact at any size: ids must survive the trip.
                if (std::isfinite(v.asNumber()))
                    out += engine::numberText(v.asNumber());
                else
                    out += "null";
                return;
            case Value::Type::String: writeString(out, v.asString()); return;
            case Value::Type::Table:
                if (encodable(v)) {
                    writeTable(*v.asTable());
                    return;
                }
                break;
            default: break;
        }
        out += "null";
    }

private:
    // The highest index when every key is a whole number from 1 up and every
    // value can be written; 0 when the table must be an object.
    std::int64_t arrayLength(const Table& t) const {
        std::int64_t top = static_cast<std::int64_t>(t.length());
        for (const Value& v : t.listPart())
            if (!encodable(v)) return 0;
        // No keys besides the list part, so the walk over all entries is not needed.
        if (t.count() == t.length()) return top;
        bool ok = true;
        t.forEach([&](const Value& k, const Value& v) {
            if (!ok) return;
            if (!k.isInteger() || k.asInt() < 1 || !encodable(v)) {
                ok = false;
                return;
            }
            // Gaps are allowed: keys 1, 2 and 5 give 5, and writeArray() fills places 3 and 4 with
            // null.
            top = std::max(top, k.asInt());
        });
        return ok ? top : 0;
    }

    void writeTable(const Table& t) {
        // Pushed before the values are examined, so that a table holding itself is noticed. Since
        // it is popped at the end, a table that appears twice side by side is written both times.
        path_.push_back(&t);
        if (t.empty())
            out += "[]";
        else if (std::int64_t n = arrayLength(t))
            writeArray(t, n);
        else
            writeObject(t);
        path_.pop_back();
    }

    void writeArray(const Table& t, std::int64_t n) {
        out += '[';
        const auto& list = t.listPart();
        for (std::int64_t i = 1; i <= n; ++i) {
            if (i > 1) out += ',';
            auto at = static_cast<std::size_t>(i - 1);
            // Indexes beyond the list part are looked up by key; a missing one comes back nil.
            Value v = at < list.size() ? list[at] : t.get(Value(static_cast<long long>(i)));
            if (v.isNil())
                out += "null";
            else
                write(v);
        }
        out += ']';
    }

    void writeObject(const Table& t) {
        out += '{';
        bool first = true;
        t.forEach([&](const Value& k, const Value& v) {
            std::string key;
            if (k.isString())
                key = k.asString();
            else if (k.isInteger() || k.isReal() || k.isBool())
                key = Writer::keyText(k);
            else
                return;
            if (!encodable(v)) return;
            // The comma comes only after the checks above, so a skipped entry leaves no stray one.
            if (!first) out += ',';
            first = false;
            writeString(out, key);
            out += ':';
            // Tests the original key and masks the value whatever its type. Nested tables use the
            // same Writer, so this holds at every depth.
            if (redact_ && isSecret(k))
                out += "\"***\"";
            else
                write(v);
        });
        out += '}';
    }

    static std::string keyText(const Value& k) {
        if (k.isBool()) return k.asBool() ? "true" : "false";
        if (k.isInteger()) return std::to_string(k.asInt());
        return engine::numberText(k.asNumber());
    }

    bool onPath(const Table* t) const { return std::find(path_.begin(), path_.end(), t) != path_.end(); }

    bool redact_;
    std::vector<const Table*> path_;  // the tables being written, outermost first
};

// Lowest byte first, as frame() writes it: the bytes 44, 1, 0, 0 give 44 + 256 = 300. The cast to
// unsigned char keeps bytes above 127 from being sign-extended. Four bytes must be present at the
// given position.
std::uint32_t readLength(const std::string& buf, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(buf[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// "seqid" as a number: a JSON number, or text holding one; nil otherwise. A
// whole number is an integer however it was written (2, 2.0, 2e0, "3.0").
Value seqNumber(const Value& v) {
    double d = 0;
    if (v.isInteger()) return v;
    if (v.isNumber()) {
        d = v.asNumber();
    } else if (v.isString()) {
        std::string_view s = v.asString();
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        if (s.empty()) return Value();
        long long i = 0;
        // Integers are tried first because a double would round large ones, such as
        // 9007199254740993. "3.0" stops at the point here, is read as a double below and still
        // ends as the integer 3.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
        if (ec == std::errc() && p == s.data() + s.size()) return Value(i);
        auto [q, ec2] = std::from_chars(s.data(), s.data() + s.size(), d);
        if (ec2 != std::errc() || q != s.data() + s.size()) return Value();
    } else {
        return Value();
    }
    // from_chars also accepts texts such as "inf" and "nan", which are no request numbers.
    if (!std::isfinite(d)) return Value();
    // Within the range where every whole real is exactly one integer.
    if (d == std::floor(d) && std::fabs(d) < 0x1p63) return Value(static_cast<long long>(d));
    // A fraction stays real, and Connection::deliverResponse() then reports it as an invalid id.
    return Value(d);
}

PollResult failed(std::string text) { return PollResult{PollResult::Kind::Failed, std::move(text)}; }

}  // namespace

std::string encode(const Value& v, bool redact) {
    Writer w(redact);
    w.write(v);
    return std::move(w.out);
}

// The length counts the JSON only, not its own four bytes: "{}" is sent as 2, 0, 0, 0 and then the
// two characters.
std::string frame(std::string_view json) {
    std::string out;
    out.reserve(json.size() + 4);
    auto n = static_cast<std::uint32_t>(json.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xff);
    out += json;
    return out;
}

std::string logText(const Value& message) { return encode(message, true); }

// ---- parser ----

std::optional<std::string> JsonParser::push(std::string_view bytes) {
    // Between calls, buffer_ holds taken bytes up to start_, waiting bytes up to end_, and then
    // the padding. The old padding must go before new bytes are added, or zeros would land in the
    // middle of a message.
    buffer_.resize(end_);  // without the padding
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
    end_ = buffer_.size();
    // Zeros after the bytes, so that the reader may look past a message's end without copying it.
    buffer_.append(engine::json::kPadding, '\0');
    // Taken bytes are already erased, so the limit applies to waiting bytes alone. Connection
    // drops the parser on this error.
    if (end_ > kMaxBuffer) {
        engine::log::print("【errror】buffer size exceeded.");
        return std::string("Buffer size exceeded.");
    }
    return std::nullopt;
}

void JsonParser::clear() {
    buffer_.clear();
    start_ = end_ = 0;
}

PollResult JsonParser::poll(Connection& conn) {
    // More than the length field must be here, which also keeps the subtraction below from
    // wrapping.
    if (buffered() <= 4) return {};
    std::uint32_t n = readLength(buffer_, start_);
    // Written this way round because n + 4 could overflow 32 bits for a huge length.
    if (buffered() - 4 < n) return {};
    std::string_view text(buffer_.data() + start_ + 4, n);
    Value msg;
    try {
        msg = engine::json::parsePadded(text);
    } catch (const engine::json::Error&) {
        // The reader's message quotes the text, which may hold a secret.
        engine::log::print("【Recv】(not JSON)【len】" + std::to_string(n));
        return failed("Invalid JSON.");
    }
    engine::log::printWith([&] { return "【Recv】" + logText(msg) + "【len】" + std::to_string(n); });
    Value cmd = msg.get("cmd");
    if (!msg.isTable() || !cmd.isString()) return failed("Missing command.");
    // Taking a message only moves start_; push() erases the bytes later, so several messages in
    // one chunk cost one shift. It moves before delivery, so handlers already see the message as
    // taken.
    start_ += 4 + static_cast<std::size_t>(n);
    if (cmd.asString() == "response") {
        Value seq = seqNumber(msg.get("seqid"));
        // Zero is refused because Connection numbers its requests from 1.
        if (seq.isNil() || seq.asNumber() == 0) return failed("Response with invalid reqid.");
        conn.deliverResponse(seq, msg);
    } else {
        conn.deliverPush(cmd.asString(), msg);
    }
    return PollResult{PollResult::Kind::Taken, {}};
}

// ---- protocol ----

std::unique_ptr<Parser> JsonProtocol::newParser() const { return std::make_unique<JsonParser>(); }

namespace {
Value recordOrEmpty(const Value& record) { return record.isTable() ? record : Value::table(); }

std::string packed(const Value& record) {
    std::string json = encode(record);
    // The log gets its own encoding because json still holds the secrets in plain text.
    engine::log::printWith([&] { return "Send:" + logText(record); });
    return frame(json);
}
}  // namespace

std::string JsonProtocol::pack(const std::string& cmd, const Value& record) const {
    Value r = recordOrEmpty(record);
    r.set("cmd", cmd);
    return packed(r);
}

// The number and command are set last, so they win over fields of the same name in the record.
std::string JsonProtocol::packRequest(std::int64_t seq, const std::string& cmd, const Value& record) const {
    Value r = recordOrEmpty(record);
    r.set("seqid", static_cast<long long>(seq));
    r.set("cmd", cmd);
    return packed(r);
}

// poll() at the receiving end recognises a reply by this "cmd" and finds its request through
// "seqid".
std::string JsonProtocol::packResponse(std::int64_t seq, const Value& record) const {
    Value r = recordOrEmpty(record);
    r.set("cmd", "response");
    r.set("seqid", static_cast<long long>(seq));
    return packed(r);
}

ProtocolPtr create() { return std::make_shared<JsonProtocol>(); }

}  // namespace velmora::wick::jsondata
