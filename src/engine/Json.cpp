#include "engine/Json.hpp"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
// simdjson's first stage validates the text (UTF-8, control characters,
// closed strings) and finds where every token starts; one pass over those
// positions then checks the grammar and builds the tree, parsing numbers
// and strings in place. Anything it is unsure of (odd numbers, bad escapes,
// deep nesting, a bare scalar) goes to the exact reader, so the results and
// errors are the exact reader's.

struct Refused {};

using detail::InPlace;
using keys::KeyCache;
using keys::sameShortText;
using keys::shortHash;

// The keys of recent objects, in order, by their first key: an object whose
// keys are those of an earlier one (the cards of a list) takes them in one
// pass, without looking each up, and is known to hold no key twice.
class Shapes {
public:
    static constexpr std::size_t kSlots = 256;
    static constexpr std::size_t kMostKeys = 32;

    // A key with its text at hand, which spares reaching the text through the
    // value, and its first 16 bytes as two words with the masks of its length.
    struct Key {
        Key(Value k, std::string_view t)
            : key(std::move(k)), text(t), plain(t.find_first_of("\\\"") == std::string_view::npos) {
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
            return (((keys::load8(s.data()) ^ head[0]) & mask[0]) |
                    ((keys::load8(s.data() + 8) ^ head[1]) & mask[1])) == 0;
        }
        // Whether the string whose bytes start at `p` is this plain key, read
        // in the text itself: its bytes, then the closing quote.
        [[gnu::always_inline]] bool startsAt(const char* p) const {
            return plain && is(std::string_view(p, text.size())) && p[text.size()] == '"';
        }
        Value key;
        std::string_view text;
        bool plain;  // no backslash or quote, so the text holds it as it is
        std::uint64_t head[2];
        std::uint64_t mask[2];
    };

    struct Slot {
        std::vector<Key> keys;
        std::uint64_t version = 0;  // changes whenever the keys do
    };

    // The slot that holds the keys of an object whose first key is `first`.
    Slot& slot(std::string_view first) { return slots_[shortHash(first) % kSlots]; }

private:
    Slot slots_[kSlots];
};

// Bytes that may follow a number or a literal: whitespace and the structural
// characters but the quote, which stage 1 does not mark right after a scalar.
constexpr auto kEndsScalar = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view(" \t\n\r,:[]{}")) t[c] = true;
    return t;
}();

constexpr auto kHex = [] {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<std::int8_t>(c);
    for (int c = 0; c < 6; ++c) t['a' + c] = t['A' + c] = static_cast<std::int8_t>(10 + c);
    return t;
}();

// What one pass keeps between texts: for each depth, the fields of an open
// object (collected before its table is made to size) and the length of the
// last array read there (the guess for the next one); and room for
// unescaped strings.
struct Scratch {
    using Field = std::pair<Value, Value>;
    std::vector<std::vector<Field>> fields = std::vector<std::vector<Field>>(kMaxDepth + 2);
    std::vector<std::size_t> lengths = std::vector<std::size_t>(kMaxDepth + 2);
    std::vector<char> text;  // unescaped strings
    void clear() {
        for (auto& f : fields) f.clear();
    }
};

// Walks the token positions of stage 1: `at_[i]` is the offset of token i
// (a brace, bracket, colon, comma, a string's opening quote, a scalar's first
// byte). The text's last token is its root's closing brace or bracket, and
// the position after it is pointed at the root's opening one, which no
// grammar rule takes where it is read, so the walk needs no bounds check.
class FusedBuilder {
public:
    FusedBuilder(const char* text, const std::uint32_t* at, KeyCache& keys, Shapes& shapes, Scratch& scratch)
        : text_(text), at_(at), keys_(keys), shapes_(shapes), scratch_(scratch) {}

    // The root table; i ends past the last token read.
    Value root(std::uint32_t& i) {
        Value v;
        build(v, 0);
        i = i_;
        return v;
    }

private:
    char token() const { return text_[at_[i_]]; }
    const char* here() const { return text_ + at_[i_]; }

    [[gnu::always_inline]] void build(Value& out, std::size_t depth) {
        switch (token()) {
            case '{': InPlace::setTable(out, object(depth + 1)); return;
            case '[': InPlace::setTable(out, array(depth + 1)); return;
            case '"': InPlace::setString(out, string()); return;
            case 't':
                literal("true");
                InPlace::setBoolean(out, true);
                return;
            case 'f':
                literal("false");
                InPlace::setBoolean(out, false);
                return;
            case 'n': literal("null"); return;
            default: number(out); return;
        }
    }

    template <std::size_t N>
    void literal(const char (&word)[N]) {
        const char* p = here();
        if (std::memcmp(p, word, N - 1) != 0 || !kEndsScalar[static_cast<unsigned char>(p[N - 1])]) throw Refused{};
        ++i_;
    }

    // JSON's number syntax exactly; whole numbers within int64 are integers,
    // above it within uint64 reals, and the rest refused.
    void number(Value& out) {
        const char* start = here();
        const char* p = start;
        bool negative = *p == '-';
        p += negative;
        auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10; };
        if (!digit(*p)) throw Refused{};
        const char* digits = p;
        std::uint64_t u = 0;
        while (digit(*p)) u = u * 10 + static_cast<unsigned>(*p++ - '0');
        if (*digits == '0' && p - digits > 1) throw Refused{};  // a leading zero
        bool whole = true;
        if (*p == '.') {
            whole = false;
            if (!digit(*++p)) throw Refused{};
            while (digit(*p)) ++p;
        }
        if ((*p | 0x20) == 'e') {
            whole = false;
            ++p;
            p += (*p == '+' || *p == '-');
            if (!digit(*p)) throw Refused{};
            while (digit(*p)) ++p;
        }
        if (!kEndsScalar[static_cast<unsigned char>(*p)]) throw Refused{};
        ++i_;
        if (whole) {
            std::size_t n = static_cast<std::size_t>(p - digits);
            if (n > 19) {  // u may have wrapped; count again with overflow checks
                if (n > 20) throw Refused{};
                u = 0;
                for (const char* d = digits; d < p; ++d)
                    if (__builtin_mul_overflow(u, 10u, &u) ||
                        __builtin_add_overflow(u, static_cast<unsigned>(*d - '0'), &u))
                        throw Refused{};
            }
            if (negative) {
                if (u > static_cast<std::uint64_t>(INT64_MAX) + 1) throw Refused{};
                InPlace::setInteger(out, static_cast<std::int64_t>(0 - u));
            } else if (u > static_cast<std::uint64_t>(INT64_MAX)) {
                InPlace::setReal(out, static_cast<double>(u));
            } else {
                InPlace::setInteger(out, static_cast<std::int64_t>(u));
            }
            return;
        }
        double d;
        auto [end, ec] = std::from_chars(start, p, d);
        if (ec != std::errc() || end != p) throw Refused{};
        InPlace::setReal(out, d);
    }

    // The string at the token; it ends at the last quote before the next token.
    // Its bytes are the text's unless it holds escapes.
    std::string_view string() {
        const char* open = here();
        const char* close = text_ + at_[i_ + 1] - 1;
        while (*close != '"') --close;
        ++i_;
        std::string_view raw(open + 1, static_cast<std::size_t>(close - open - 1));
        if (!hasEscape(raw)) return raw;
        return unescape(raw);
    }

    // Whether the string holds a backslash, 16 bytes at a time (the text is
    // padded past its last token, so the last block may read on).
    static bool hasEscape(std::string_view s) {
#ifndef __SSE2__
        return std::memchr(s.data(), '\\', s.size()) != nullptr;
#else
        const __m128i slash = _mm_set1_epi8('\\');
        std::size_t k = 0;
        for (; k + 16 <= s.size(); k += 16) {
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + k));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(b, slash))) return true;
        }
        if (k == s.size()) return false;
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + k));
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, slash)));
        return (hits & ((1u << (s.size() - k)) - 1)) != 0;
#endif
    }

    [[gnu::noinline]] std::string_view unescape(std::string_view raw) {
        auto& out = scratch_.text;
        if (out.size() < raw.size() + 16) out.resize(raw.size() + 16);  // keys are read 16 bytes on
        char* o = out.data();
        const char* p = raw.data();
        const char* end = p + raw.size();
        auto hex4 = [&](const char* h) {
            if (end - h < 4) throw Refused{};
            int v = 0;
            for (int k = 0; k < 4; ++k) {
                int x = kHex[static_cast<unsigned char>(h[k])];
                if (x < 0) throw Refused{};
                v = v * 16 + x;
            }
            return static_cast<std::uint32_t>(v);
        };
        while (p < end) {
            const char* b = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
            if (!b) b = end;
            std::memcpy(o, p, static_cast<std::size_t>(b - p));
            o += b - p;
            p = b;
            if (p == end) break;
            if (end - p < 2) throw Refused{};
            char c = p[1];
            p += 2;
            switch (c) {
                case '"': *o++ = '"'; continue;
                case '\\': *o++ = '\\'; continue;
                case '/': *o++ = '/'; continue;
                case 'b': *o++ = '\b'; continue;
                case 'f': *o++ = '\f'; continue;
                case 'n': *o++ = '\n'; continue;
                case 'r': *o++ = '\r'; continue;
                case 't': *o++ = '\t'; continue;
                case 'u': break;
                default: throw Refused{};
            }
            std::uint32_t cp = hex4(p);
            p += 4;
            if (cp >= 0xdc00 && cp <= 0xdfff) throw Refused{};
            if (cp >= 0xd800 && cp <= 0xdbff) {
                if (end - p < 6 || p[0] != '\\' || p[1] != 'u') throw Refused{};
                std::uint32_t low = hex4(p + 2);
                if (low < 0xdc00 || low > 0xdfff) throw Refused{};
                p += 6;
                cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
            }
            if (cp < 0x80) {
                *o++ = static_cast<char>(cp);
            } else if (cp < 0x800) {
                *o++ = static_cast<char>(0xc0 | (cp >> 6));
                *o++ = static_cast<char>(0x80 | (cp & 0x3f));
            } else if (cp < 0x10000) {
                *o++ = static_cast<char>(0xe0 | (cp >> 12));
                *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
                *o++ = static_cast<char>(0x80 | (cp & 0x3f));
            } else {
                *o++ = static_cast<char>(0xf0 | (cp >> 18));
                *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
                *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
                *o++ = static_cast<char>(0x80 | (cp & 0x3f));
            }
        }
        return {out.data(), static_cast<std::size_t>(o - out.data())};
    }

    // Takes the token `c` (a colon, comma or closer) or refuses.
    void expect(char c) {
        if (token() != c) throw Refused{};
        ++i_;
    }
    // After a field or an item: true for a comma, false for the closer `c`.
    bool more(char c) {
        char t = token();
        ++i_;
        if (t == ',') return true;
        if (t != c) throw Refused{};
        return false;
    }

    static TablePtr newTable() { return std::allocate_shared<Table>(detail::Prefetching<Table>()); }

    [[gnu::noinline]] TablePtr object(std::size_t depth) {
        if (depth > kMaxDepth) throw Refused{};
        ++i_;
        TablePtr table = newTable();
        if (token() == '}') {
            ++i_;
            return table;
        }
        if (token() != '"') throw Refused{};
        std::string_view key = string();
        Shapes::Slot& shape = shapes_.slot(key);
        if (!shape.keys.empty() && shape.keys.front().is(key))
            return objectOfShape(std::move(table), shape, key, depth);
        return objectByKeys(std::move(table), key, depth);
    }

    // An object whose keys are likely those of `shape`, read in one pass while
    // they are. From the first key that differs on, or once building a value
    // has changed the shape, keys are set one by one as they may repeat.
    TablePtr objectOfShape(TablePtr table, Shapes::Slot& shape, std::string_view key, std::size_t depth) {
        const std::uint64_t version = shape.version;
        const Shapes::Key* keys = shape.keys.data();
        const std::size_t count = shape.keys.size();
        auto& slots = InPlace::slots(*table);
        slots.reserve(count);
        detail::prefetchNext(count * sizeof(slots[0]));
        bool matched = true;  // the first key was matched by the caller
        for (std::size_t j = 0;; ++j) {
            if (!matched && (j >= count || shape.version != version || !keys[j].is(key)))
                return objectFrom(std::move(table), key, depth);
            expect(':');
            if (token() == 'n') {
                literal("null");  // null is an absent field
            } else {
                slots.emplace_back(keys[j].key, Value());
                build(slots.back().second, depth);
            }
            if (!more('}')) return table;
            if (token() != '"') throw Refused{};
            matched = j + 1 < count && shape.version == version && keys[j + 1].startsAt(here() + 1);
            if (matched)
                ++i_;
            else
                key = string();
        }
    }

    // The rest of an object from `key`, each field set by its key.
    TablePtr objectFrom(TablePtr table, std::string_view key, std::size_t depth) {
        std::uint64_t id = keys_.nextObject();
        bool duplicate = false, unsure = false;
        for (;;) {
            Value k = keys_.take(key, id, duplicate, unsure);
            expect(':');
            Value v;
            build(v, depth);
            if (!v.isNil()) table->set(k, std::move(v));
            if (!more('}')) break;
            if (token() != '"') throw Refused{};
            key = string();
        }
        remember(InPlace::slots(*table));
        return table;
    }

    // The keys of an object read for the objects after it; they hold no key
    // twice, and are short enough to be compared a word at a time.
    template <class Fields>
    void remember(const Fields& fields) {
        if (fields.empty() || fields.size() > Shapes::kMostKeys) return;
        for (const auto& f : fields)
            if (f.first.asString().size() > KeyCache::kLongest) return;
        Shapes::Slot& shape = shapes_.slot(fields.front().first.asString());
        ++shape.version;
        shape.keys.clear();
        for (const auto& f : fields) shape.keys.emplace_back(f.first, f.first.asString());
    }

    // An object of keys not seen together before: the fields are collected
    // with their keys looked up, so that a repeated key is known before the
    // table is made to its size.
    TablePtr objectByKeys(TablePtr table, std::string_view key, std::size_t depth) {
        auto& fields = scratch_.fields[depth];
        fields.clear();
        std::uint64_t id = keys_.nextObject();
        bool duplicate = false, unsure = false;
        for (;;) {
            fields.emplace_back(keys_.take(key, id, duplicate, unsure), Value());
            expect(':');
            build(fields.back().second, depth);
            if (!more('}')) break;
            if (token() != '"') throw Refused{};
            key = string();
        }
        auto& slots = InPlace::slots(*table);
        if (duplicate || unsure) {  // the later of equal keys wins, in the first one's place
            for (auto& f : fields)
                if (!f.second.isNil()) table->set(f.first, std::move(f.second));
        } else {
            remember(fields);
            std::size_t n = 0;
            for (const auto& f : fields) n += !f.second.isNil();  // null is an absent field
            slots.reserve(n);
            detail::prefetchNext(n * sizeof(slots[0]));
            for (auto& f : fields)
                if (!f.second.isNil()) slots.emplace_back(std::move(f));
        }
        fields.clear();
        return table;
    }

    // Items up to the first null make the list part; later ones go to the hash part by index.
    [[gnu::noinline]] TablePtr array(std::size_t depth) {
        if (depth > kMaxDepth) throw Refused{};
        ++i_;
        TablePtr table = newTable();
        if (token() == ']') {
            ++i_;
            return table;
        }
        auto& list = InPlace::list(*table);
        std::size_t& guess = scratch_.lengths[depth];  // the last array's length at this depth
        list.reserve(guess);
        detail::prefetchNext(guess * sizeof(Value));
        long long index = 0;
        do {
            ++index;
            if (static_cast<std::size_t>(index) == list.size() + 1) {
                if (token() == 'n') {  // a gap; later items go to the hash part
                    literal("null");
                    continue;
                }
                build(list.emplace_back(), depth);
            } else {
                Value v;
                build(v, depth);
                if (!v.isNil()) table->set(Value(index), std::move(v));
            }
        } while (more(']'));
        guess = static_cast<std::size_t>(index);
        // A short list after a long one at its depth gives back the room it was guessed.
        if (list.capacity() > 2 * list.size() + 16) list.shrink_to_fit();
        return table;
    }

    const char* text_;
    const std::uint32_t* at_;
    std::uint32_t i_ = 0;
    KeyCache& keys_;
    Shapes& shapes_;
    Scratch& scratch_;
};

// The parser keeps its buffers for the next message up to this size; a
// larger text gets a parser of its own, freed after it.
constexpr std::size_t kKeptCapacity = 1 << 20;

struct Stage1 {
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> copy;  // an unpadded text with room after it
    std::size_t copyCapacity = 0;
    std::size_t capacity = 0;

    // The text's token positions, or nullptr if stage 1 refuses it.
    const char* run(std::string_view text, bool padded) {
        if (text.empty()) return nullptr;  // and its data may be null
        if (capacity < text.size() || capacity == 0) {
            std::size_t want = std::max<std::size_t>(text.size(), 4096);
            if (parser.allocate(want) != simdjson::SUCCESS) return nullptr;
            capacity = want;
        }
        const char* at = text.data();
        if (!padded) {
            if (copyCapacity < text.size()) {
                copyCapacity = std::max<std::size_t>(text.size(), 4096);
                copy.reset(new char[copyCapacity + simdjson::SIMDJSON_PADDING]);
            }
            std::memcpy(copy.get(), text.data(), text.size());
            std::memset(copy.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
            at = copy.get();
        }
        if (parser.implementation->stage1(reinterpret_cast<const std::uint8_t*>(at), text.size(),
                                          simdjson::stage1_mode::regular) != simdjson::SUCCESS)
            return nullptr;
        return at;
    }
};

struct FastReader {
    Stage1 stage1;
    Shapes shapes;
    Scratch scratch;
};

static_assert(kPadding >= simdjson::SIMDJSON_PADDING);

std::optional<Value> fastParse(std::string_view text, bool padded) {
    thread_local FastReader reader;
    std::optional<Stage1> own;
    Stage1* stage1 = &reader.stage1;
    if (text.size() > kKeptCapacity) stage1 = &own.emplace();
    const char* at = stage1->run(text, padded);
    if (!at) return std::nullopt;
    auto& impl = *stage1->parser.implementation;
    std::uint32_t n = impl.n_structural_indexes;
    std::uint32_t* tokens = impl.structural_indexes.get();
    if (n == 0) return std::nullopt;
    char first = at[tokens[0]], last = at[tokens[n - 1]];
    if (!((first == '{' && last == '}') || (first == '[' && last == ']')))
        return std::nullopt;  // a bare scalar, or cut short
    tokens[n] = tokens[0];
    try {
        std::uint32_t end = 0;
        Value v = FusedBuilder(at, tokens, keys::cache(), reader.shapes, reader.scratch).root(end);
        if (end != n) return std::nullopt;  // more after the root
        return v;
    } catch (const Refused&) {
        reader.scratch.clear();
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
