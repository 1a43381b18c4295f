#include "engine/Json.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace engine::json {

namespace {
using nlohmann::json;

// Builds Values straight from the parser's events, so no DOM is kept.
class Builder : public nlohmann::json_sax<json> {
public:
    Value result;

    bool null() override { return put(Value()); }
    bool boolean(bool b) override { return put(Value(b)); }
    bool number_integer(number_integer_t v) override { return put(Value(static_cast<long long>(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(INT64_MAX)) return put(Value(static_cast<double>(v)));
        return put(Value(static_cast<long long>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return put(Value(v)); }
    bool string(string_t& s) override { return put(Value(std::move(s))); }
    bool binary(binary_t&) override { return put(Value()); }
    bool start_object(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        stack_.back().key = Value(std::move(k));
        return true;
    }
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
        error = "JSON parse error at byte " + std::to_string(pos) + ": " + ex.what();
        return false;
    }
    std::string error;

private:
    struct Frame {
        Value table;
        Value key;        // pending object key, nil inside arrays
        long long next = 1;  // next array index
    };
    bool put(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        Frame& f = stack_.back();
        if (!f.key.isNil()) {
            if (!v.isNil()) f.table.set(f.key, std::move(v));
            f.key = Value();
        } else {
            long long i = f.next++;
            if (!v.isNil()) f.table.set(Value(i), std::move(v));
        }
        return true;
    }
    bool open() {
        if (stack_.size() > 512) {
            error = "JSON nested too deeply";
            return false;
        }
        Value t = Value::table();
        if (!stack_.empty()) put(t);
        else result = t;
        stack_.push_back(Frame{t, Value(), 1});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    std::vector<Frame> stack_;
};

void writeString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void write(std::string& out, const Value& v, std::unordered_set<const Table*>& seen) {
    switch (v.type()) {
        case Value::Type::Nil: out += "null"; return;
        case Value::Type::Boolean: out += v.asBool() ? "true" : "false"; return;
        case Value::Type::Integer: out += std::to_string(v.asInt()); return;
        case Value::Type::Real: {
            double d = v.asNumber();
            if (!std::isfinite(d)) throw Error("cannot write a non-finite number as JSON");
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.17g", d);
            out += buf;
            return;
        }
        case Value::Type::String: writeString(out, v.asString()); return;
        case Value::Type::Table: break;
        default: throw Error(std::string("cannot write a ") + v.typeName() + " as JSON");
    }
    auto t = v.asTable();
    if (!seen.insert(t.get()).second) throw Error("cannot write a table that contains itself as JSON");
    bool array = t->count() == t->length();
    out += array ? '[' : '{';
    bool first = true;
    for (const auto& [k, val] : t->entries()) {
        if (!first) out += ',';
        first = false;
        if (!array) {
            writeString(out, k.isString() ? k.asString() : k.toString());
            out += ':';
        }
        write(out, val, seen);
    }
    out += array ? ']' : '}';
    seen.erase(t.get());
}
}  // namespace

Value parse(std::string_view text) {
    Builder b;
    bool ok = json::sax_parse(text.begin(), text.end(), &b, json::input_format_t::json, true);
    if (!ok) throw Error(b.error.empty() ? "JSON parse error" : b.error);
    return b.result;
}

std::string stringify(const Value& v) {
    std::string out;
    std::unordered_set<const Table*> seen;
    write(out, v, seen);
    return out;
}

}  // namespace engine::json
