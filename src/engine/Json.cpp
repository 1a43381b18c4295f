#include "engine/Json.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

#include "engine/Keys.hpp"
#include "engine/ValueInPlace.hpp"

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
// is built by walking the tape, with every size known in advance and every
// value written in its place. Anything simdjson refuses (bad text, numbers
// beyond 64 bits, deep nesting) goes to the exact reader, so the results and
// errors are the exact reader's.

struct Refused {};

using detail::InPlace;
using keys::KeyCache;
using keys::sameShortText;
using keys::shortHash;
using simdjson::internal::tape_type;

// The keys of recent objects, in order: an object whose keys are those of
// an earlier one (the cards of a list) takes them in one pass, without
// looking each up, and is known to hold no key twice.
class Shapes {
public:
    static constexpr std::size_t kSlots = 256;
    static constexpr std::size_t kMostKeys = 32;

    // A key with its text at hand, which spares reaching the text through the
    // value, and its first 16 bytes as two words with the masks of its length.
    struct Key {
        Key(Value k, std::string_view t) : key(std::move(k)), text(t) {
            char bytes[16] = {};
            std::memcpy(bytes, t.data(), std::min<std::size_t>(t.size(), 16));
            std::memcpy(head, bytes, sizeof head);
            for (std::size_t w = 0; w < 2; ++w) {
                std::size_t n = t.size() > 8 * w ? std::min<std::size_t>(t.size() - 8 * w, 8) : 0;
                mask[w] = n == 8 ? ~0ull : (1ull << (8 * n)) - 1;
            }
        }
        // Whether `s` is the key's text; `s` may be read 16 bytes on from its start.
        [[gnu::always_inline]] bool is(std::string_view s) const {
            if (s.size() != text.size()) return false;
            if (s.size() > 16) return sameShortText(text, s);
            return (((keys::load8(s.data()) ^ head[0]) & mask[0]) | ((keys::load8(s.data() + 8) ^ head[1]) & mask[1])) ==
                   0;
        }
        Value key;
        std::string_view text;
        std::uint64_t head[2];
        std::uint64_t mask[2];
    };

    // The slot that would hold the keys of an object with `count` keys, the first of them `first`.
    std::vector<Key>& slot(std::string_view first, std::size_t count) { return slots_[slotOf(first, count)]; }

private:
    static std::size_t slotOf(std::string_view first, std::size_t count) {
        return (shortHash(first) ^ (count * 0x9e3779b97f4a7c15ull)) % kSlots;
    }
    std::vector<Key> slots_[kSlots];
};

// Walks simdjson's tape: one 64-bit word an element (the type in the top
// byte), numbers in the word after, strings as an offset into the string
// buffer (a 32-bit length, then the bytes), an opening brace or bracket with
// the index after its closing one and the element count (saturated).
class TapeBuilder {
public:
    TapeBuilder(const simdjson::dom::document& doc, KeyCache& keys, Shapes& shapes)
        : tape_(doc.tape.get()), strings_(doc.string_buf.get()), keys_(keys), shapes_(shapes) {}

    Value root() {
        Value v;
        std::size_t i = 1;  // after the root word
        build(v, i, 0);
        return v;
    }

private:
    static tape_type typeOf(std::uint64_t word) { return static_cast<tape_type>(word >> 56); }

    std::string_view text(std::uint64_t word) const {
        const std::uint8_t* at = strings_ + (word & simdjson::internal::JSON_VALUE_MASK);
        std::uint32_t size;
        std::memcpy(&size, at, sizeof size);
        return {reinterpret_cast<const char*>(at + sizeof size), size};
    }

    template <class T>
    T next(std::size_t i) const {
        T v;
        std::memcpy(&v, &tape_[i + 1], sizeof v);
        return v;
    }

    static std::size_t countOf(std::uint64_t word) {
        return static_cast<std::size_t>((word >> 32) & simdjson::internal::JSON_COUNT_MASK);
    }

    // The index after the element at i.
    std::size_t after(std::size_t i) const {
        std::uint64_t w = tape_[i];
        switch (typeOf(w)) {
            case tape_type::START_ARRAY:
            case tape_type::START_OBJECT: return static_cast<std::uint32_t>(w);
            case tape_type::INT64:
            case tape_type::UINT64:
            case tape_type::DOUBLE: return i + 2;
            default: return i + 1;
        }
    }

    // Writes the element at i into `out` (nil); i moves past it.
    [[gnu::always_inline]] void build(Value& out, std::size_t& i, std::size_t depth) {
        std::uint64_t w = tape_[i];
        switch (typeOf(w)) {
            case tape_type::START_OBJECT: InPlace::setTable(out, object(i, depth + 1)); return;
            case tape_type::START_ARRAY: InPlace::setTable(out, array(i, depth + 1)); return;
            case tape_type::STRING:
                InPlace::setString(out, text(w));
                ++i;
                return;
            case tape_type::INT64:
                InPlace::setInteger(out, next<std::int64_t>(i));
                i += 2;
                return;
            case tape_type::UINT64: {
                auto u = next<std::uint64_t>(i);
                if (u > static_cast<std::uint64_t>(INT64_MAX))
                    InPlace::setReal(out, static_cast<double>(u));
                else
                    InPlace::setInteger(out, static_cast<std::int64_t>(u));
                i += 2;
                return;
            }
            case tape_type::DOUBLE:
                InPlace::setReal(out, next<double>(i));
                i += 2;
                return;
            case tape_type::TRUE_VALUE:
            case tape_type::FALSE_VALUE:
                InPlace::setBoolean(out, typeOf(w) == tape_type::TRUE_VALUE);
                ++i;
                return;
            case tape_type::NULL_VALUE: ++i; return;
            default: throw Refused{};
        }
    }

    static TablePtr newTable() { return std::allocate_shared<Table>(detail::Prefetching<Table>()); }

    [[gnu::noinline]] TablePtr object(std::size_t& i, std::size_t depth) {
        if (depth > kMaxDepth) throw Refused{};
        std::uint64_t w = tape_[i];
        std::size_t end = static_cast<std::uint32_t>(w) - 1;  // the closing brace
        std::size_t count = countOf(w);
        TablePtr table = newTable();
        auto& slots = InPlace::slots(*table);
        slots.reserve(count);
        detail::prefetchNext(count * sizeof(slots[0]));
        if (count > 0 && count <= Shapes::kMostKeys) {
            std::string_view first = text(tape_[i + 1]);
            std::vector<Shapes::Key>& shape = shapes_.slot(first, count);
            if (shape.size() == count && shape.front().is(first))
                return objectOfShape(std::move(table), shape, i, depth);
        }
        // The keys first, so that a duplicate is known before any value is stored.
        std::uint64_t id = keys_.nextObject();
        bool duplicate = false, unsure = false;
        for (std::size_t k = i + 1; k < end; k = after(k + 1))
            slots.emplace_back(keys_.take(text(tape_[k]), id, duplicate, unsure), Value());
        if (duplicate || unsure) return objectByKeys(std::move(table), i, depth);
        if (count == slots.size() && count > 0 && count <= Shapes::kMostKeys) {
            std::vector<Shapes::Key>& shape = shapes_.slot(slots.front().first.asString(), count);
            shape.clear();
            for (const auto& s : slots) shape.emplace_back(s.first, s.first.asString());
        }
        std::size_t n = 0, nulls = 0;
        for (++i; i < end; ++n) {  // i on a key
            ++i;
            if (typeOf(tape_[i]) == tape_type::NULL_VALUE) ++nulls;  // null is an absent field
            build(slots[n].second, i, depth);
        }
        if (nulls)
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const auto& s) { return s.second.isNil(); }),
                        slots.end());
        i = end + 1;
        return table;
    }

    // An object whose keys are likely those of `shape`, read in one pass while
    // they are. Building a value may change the shape; it is read afresh for
    // every key, and from the first key that differs on, keys are set one by
    // one as they may repeat.
    TablePtr objectOfShape(TablePtr table, const std::vector<Shapes::Key>& shape, std::size_t& i, std::size_t depth) {
        std::size_t end = static_cast<std::uint32_t>(tape_[i]) - 1;
        auto& slots = InPlace::slots(*table);
        std::size_t j = 0;
        for (++i; i < end; ++j) {  // i on a key
            std::string_view key = text(tape_[i]);
            if (j >= shape.size() || !shape[j].is(key))  // the string buffer reads on past a key
                return objectFrom(std::move(table), i, end, depth);
            ++i;
            if (typeOf(tape_[i]) == tape_type::NULL_VALUE) {  // null is an absent field
                ++i;
                continue;
            }
            slots.emplace_back(shape[j].key, Value());
            build(slots.back().second, i, depth);
        }
        i = end + 1;
        return table;
    }

    // The rest of an object from the key at i, each field set by its key.
    TablePtr objectFrom(TablePtr table, std::size_t& i, std::size_t end, std::size_t depth) {
        std::uint64_t id = keys_.nextObject();
        bool duplicate = false, unsure = false;
        while (i < end) {
            Value key = keys_.take(text(tape_[i]), id, duplicate, unsure);
            ++i;
            Value v;
            build(v, i, depth);
            if (!v.isNil()) table->set(key, std::move(v));
        }
        i = end + 1;
        return table;
    }

    // An object whose keys may repeat: the later of two equal keys wins.
    TablePtr objectByKeys(TablePtr table, std::size_t& i, std::size_t depth) {
        std::vector<Value> keys;
        auto& slots = InPlace::slots(*table);
        keys.reserve(slots.size());
        for (auto& s : slots) keys.push_back(std::move(s.first));
        slots.clear();
        std::size_t end = static_cast<std::uint32_t>(tape_[i]) - 1;
        std::size_t n = 0;
        for (++i; i < end; ++n) {
            ++i;
            Value v;
            build(v, i, depth);
            if (!v.isNil()) table->set(keys[n], std::move(v));
        }
        i = end + 1;
        return table;
    }

    [[gnu::noinline]] TablePtr array(std::size_t& i, std::size_t depth) {
        if (depth > kMaxDepth) throw Refused{};
        std::uint64_t w = tape_[i];
        std::size_t end = static_cast<std::uint32_t>(w) - 1;  // the closing bracket
        TablePtr table = newTable();
        auto& list = InPlace::list(*table);
        list.reserve(countOf(w));
        detail::prefetchNext(countOf(w) * sizeof(Value));
        long long index = 0;
        for (++i; i < end;) {
            ++index;
            if (static_cast<std::size_t>(index) == list.size() + 1) {
                if (typeOf(tape_[i]) == tape_type::NULL_VALUE) {  // a gap; later items go to the hash part
                    ++i;
                    continue;
                }
                build(list.emplace_back(), i, depth);
            } else {
                Value v;
                build(v, i, depth);
                if (!v.isNil()) table->set(Value(index), std::move(v));
            }
        }
        i = end + 1;
        return table;
    }

    const std::uint64_t* tape_;
    const std::uint8_t* strings_;
    KeyCache& keys_;
    Shapes& shapes_;
};

// The parser keeps its buffers for the next message up to this size; a
// larger text gets a parser of its own, freed after it.
constexpr std::size_t kKeptCapacity = 1 << 20;

struct FastReader {
    simdjson::dom::parser parser;
    Shapes shapes;
};

static_assert(kPadding >= simdjson::SIMDJSON_PADDING);

std::optional<Value> fastParse(std::string_view text, bool padded) {
    thread_local FastReader reader;
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser* parser = &reader.parser;
    if (text.size() > kKeptCapacity) parser = &own.emplace();
    simdjson::dom::element root;
    if (parser->parse(text.data(), text.size(), !padded).get(root) != simdjson::SUCCESS) return std::nullopt;
    try {
        return TapeBuilder(parser->doc, keys::cache(), reader.shapes).root();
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
    if (auto v = fastParse(text, false)) return std::move(*v);
    return exactParse(text);
}

Value parsePadded(std::string_view text) {
    if (auto v = fastParse(text, true)) return std::move(*v);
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
