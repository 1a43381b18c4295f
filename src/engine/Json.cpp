#include "engine/Json.hpp"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

namespace engine::json {

namespace {
using nlohmann::json;

// Tables deeper than this are refused.
constexpr std::size_t kMaxDepth = 513;

// ---- the exact reader ----
// Builds Values straight from nlohmann's events. It reads what the fast
// reader refuses: it names the byte where a text goes wrong, and reads whole
// numbers beyond 64 bits as reals.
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
        Value key;           // pending object key, nil inside arrays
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
        if (stack_.size() >= kMaxDepth) {
            error = "JSON nested too deeply";
            return false;
        }
        Value t = Value::table();
        if (!stack_.empty())
            put(t);
        else
            result = t;
        stack_.push_back(Frame{t, Value(), 1});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    std::vector<Frame> stack_;
};

Value exactParse(std::string_view text) {
    Builder b;
    bool ok = json::sax_parse(text.begin(), text.end(), &b, json::input_format_t::json, true);
    if (!ok) throw Error(b.error.empty() ? "JSON parse error" : b.error);
    return b.result;
}

// ---- the fast reader ----
// simdjson validates the whole text and lays it out on its tape; the tree
// is built from the tape with every size known in advance. Anything it
// refuses (bad text, numbers beyond 64 bits, deep nesting) goes to the exact
// reader, so the results and errors are the exact reader's.

struct Refused {};

// Short keys are shared between messages: one string for every "id".
// Each slot remembers the last object that took its key, which finds
// duplicate keys without comparing an object's keys with each other.
class KeyCache {
public:
    static constexpr std::size_t kSlots = 2048;
    static constexpr std::size_t kProbes = 4;
    static constexpr std::size_t kLongest = 32;

    // The shared key for the text. `duplicate` when `object` took the same
    // key before; `unsure` when the key is not cached or evicts a key that
    // `object` took, so that duplicates must be looked for by content.
    Value take(std::string_view text, std::uint64_t object, bool& duplicate, bool& unsure) {
        if (text.size() > kLongest) {
            unsure = true;
            return Value(text);
        }
        std::size_t first = hash(text);
        Slot* free = nullptr;
        for (std::size_t i = 0; i < kProbes; ++i) {
            Slot& s = slots_[(first + i) & (kSlots - 1)];
            if (!s.key.isString()) {
                if (!free) free = &s;
                continue;
            }
            if (s.key.asString() == text) {
                if (s.object == object) duplicate = true;
                s.object = object;
                return s.key;
            }
        }
        if (!free) {
            free = &slots_[first & (kSlots - 1)];  // the oldest guess: the first probe
            if (free->object == object) unsure = true;
        }
        free->key = Value(text);
        free->object = object;
        return free->key;
    }

    std::uint64_t nextObject() { return ++objects_; }

private:
    struct Slot {
        Value key;
        std::uint64_t object = 0;  // last object that took this key
    };

    static std::size_t hash(std::string_view s) {
        std::uint64_t h = 0xcbf29ce484222325ull ^ s.size();
        for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h ^ (h >> 16));
    }

    Slot slots_[kSlots];
    std::uint64_t objects_ = 0;
};

class FastBuilder {
public:
    explicit FastBuilder(KeyCache& keys) : keys_(keys) {}

    Value build(simdjson::dom::element e, std::size_t depth) {
        using simdjson::dom::element_type;
        switch (e.type()) {
            case element_type::OBJECT: return object(e.get_object().value_unsafe(), depth + 1);
            case element_type::ARRAY: return array(e.get_array().value_unsafe(), depth + 1);
            case element_type::STRING: return Value(e.get_string().value_unsafe());
            case element_type::INT64: return Value(static_cast<long long>(e.get_int64().value_unsafe()));
            case element_type::UINT64: {
                std::uint64_t u = e.get_uint64().value_unsafe();
                if (u > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
                return Value(static_cast<long long>(u));
            }
            case element_type::DOUBLE: return Value(e.get_double().value_unsafe());
            case element_type::BOOL: return Value(e.get_bool().value_unsafe());
            case element_type::NULL_VALUE: return Value();
        }
        throw Refused{};
    }

private:
    Value object(simdjson::dom::object o, std::size_t depth) {
        if (depth > kMaxDepth) throw Refused{};
        auto table = std::make_shared<Table>();
        std::uint64_t id = keys_.nextObject();
        bool duplicate = false, unsure = false;
        std::size_t base = pending_.size();
        for (auto field : o) pending_.push_back(keys_.take(field.key, id, duplicate, unsure));
        bool plain = !duplicate && !unsure;
        table->reserve(0, pending_.size() - base);
        std::size_t i = base;
        for (auto field : o) {
            Value v = build(field.value, depth);
            Value key = std::move(pending_[i++]);
            if (v.isNil()) continue;  // null is an absent field
            if (plain)
                table->addNew(std::move(key), std::move(v));
            else
                table->set(key, std::move(v));  // the later of two equal keys wins
        }
        pending_.resize(base);
        return Value(std::move(table));
    }

    Value array(simdjson::dom::array a, std::size_t depth) {
        if (depth > kMaxDepth) throw Refused{};
        auto table = std::make_shared<Table>();
        table->reserve(a.size(), 0);
        long long index = 0;
        for (auto item : a) {
            ++index;
            Value v = build(item, depth);
            if (v.isNil()) continue;  // a gap; later items go to the hash part
            if (static_cast<std::size_t>(index) == table->length() + 1)
                table->push(std::move(v));
            else
                table->set(Value(index), std::move(v));
        }
        return Value(std::move(table));
    }

    KeyCache& keys_;
    std::vector<Value> pending_;  // keys of the objects being built, outermost first
};

// The parser keeps its buffers for the next message up to this size; a
// larger text gets a parser of its own, freed after it.
constexpr std::size_t kKeptCapacity = 1 << 20;

struct FastReader {
    simdjson::dom::parser parser;
    KeyCache keys;
};

std::optional<Value> fastParse(std::string_view text) {
    thread_local FastReader reader;
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser* parser = &reader.parser;
    if (text.size() > kKeptCapacity) parser = &own.emplace();
    simdjson::dom::element root;
    if (parser->parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
    try {
        FastBuilder b(reader.keys);
        return b.build(root, 0);
    } catch (const Refused&) {
        return std::nullopt;
    }
}

// ---- writer ----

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
    if (auto v = fastParse(text)) return std::move(*v);
    return exactParse(text);
}

Value parseExactly(std::string_view text) { return exactParse(text); }

std::string stringify(const Value& v) {
    std::string out;
    std::unordered_set<const Table*> seen;
    write(out, v, seen);
    return out;
}

}  // namespace engine::json
