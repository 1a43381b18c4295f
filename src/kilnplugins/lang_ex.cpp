/*
 * Free helpers over strings and engine values; the only state they share is one do-nothing
 * function. Table readers ask asTable() first and give a nil, zero or empty result for a value
 * that is no table. Functions that rework a list copy its list part, change the copy and write it
 * back through setList, which also clears the leftover tail. The text decoders walk the input by
 * index and step past what they cannot use, but parseColor raises when the pairs it found do not
 * make a colour.
 */
#include "kilnplugins/lang_ex.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace velmora {

using engine::Value;

// Built on the first call and shared afterwards, so a field can be compared with it:
// addEventListener treats such a field as free.
const Value& nopFunction() {
    static const Value fn = Value::function([](std::span<const Value>) { return Value(); });
    return fn;
}

// The new function owns both captures, so it can outlive the caller's copies.
Value bind(Value f, engine::Values bound) {
    return Value::function(
        [f = std::move(f), bound = std::move(bound)](std::span<const Value>) { return f.call(bound); });
}

// ---- text ----

std::string topattern(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // The cast matters because ispunct is undefined for negative char values, which bytes
        // above 127 can be. "a.b" becomes "a%.b".
        if (std::ispunct(static_cast<unsigned char>(c))) out += '%';
        out += c;
    }
    return out;
}

std::string replace(std::string_view s, std::string_view str, std::string_view repl) {
    // An empty `str` would be found at `pos` again and again without moving it, and the loop would
    // not end.
    if (str.empty()) return std::string(s);
    std::string out;
    std::size_t pos = 0;
    // The search resumes after the match in `s`, so matches do not overlap and `repl` is not
    // searched itself: "aa" to "b" turns "aaa" into "ba".
    for (std::size_t hit; (hit = s.find(str, pos)) != std::string_view::npos; pos = hit + str.size()) {
        out.append(s.substr(pos, hit - pos));
        out.append(repl);
    }
    out.append(s.substr(pos));
    return out;
}

// "a,,b" split at "," gives "a", "" and "b", or just "a" and "b" with trimEmpty.
std::vector<std::string> split(std::string_view s, std::string_view sep, bool trimEmpty) {
    std::vector<std::string> pieces;
    auto keep = [&](std::string_view piece) {
        if (!trimEmpty || !piece.empty()) pieces.emplace_back(piece);
    };
    if (sep.empty()) {
        keep(s);
        return pieces;
    }
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find(sep, pos)) != std::string_view::npos; pos = hit + sep.size())
        keep(s.substr(pos, hit - pos));
    // When the text ends with `sep`, `pos` equals the size here and the last piece is empty.
    keep(s.substr(pos));
    return pieces;
}

// ---- tables ----

Value keys(const Value& t) {
    Value out = Value::table();
    if (auto tab = t.asTable())
        for (const auto& [k, v] : tab->entries()) out.push(k);
    return out;
}

// Looks at the list part only; findVal goes through entries() and returns the key instead.
Value find(const Value& t, const Value& val) {
    auto tab = t.asTable();
    if (!tab) return {};
    const auto& list = tab->listPart();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == val) return Value(static_cast<long long>(i + 1));
    return {};
}

Value findVal(const Value& t, const Value& val) {
    if (auto tab = t.asTable())
        for (const auto& [k, v] : tab->entries())
            if (v == val) return k;
    return {};
}

// The old length is read before the writes can change it. With 5 old elements and 3 items,
// positions 1 to 3 are written, then 5 and 4 are set to nil, from the end down so that no gap
// opens inside the list.
void setList(const Value& t, const engine::Values& items) {
    std::size_t old = t.length();
    for (std::size_t i = 0; i < items.size(); ++i) t.set(Value(static_cast<long long>(i + 1)), items[i]);
    for (std::size_t k = old; k > items.size(); --k) t.set(Value(static_cast<long long>(k)), Value());
}

// Only the first match goes: removing a from (a, b, a) leaves (b, a).
void removeVal(const Value& t, const Value& val) {
    auto tab = t.asTable();
    if (!tab) return;
    engine::Values list = tab->listPart();
    auto it = std::find(list.begin(), list.end(), val);
    if (it == list.end()) return;
    list.erase(it);
    setList(t, list);
}

void removeIf(const Value& t, const std::function<bool(const Value&)>& test) {
    auto tab = t.asTable();
    if (!tab) return;
    engine::Values kept;
    // Iterates over a copy, so a `test` that changes the table does not disturb the loop; setList
    // then writes the kept elements over whatever is there.
    for (const auto& v : engine::Values(tab->listPart()))
        if (!test(v)) kept.push_back(v);
    setList(t, kept);
}

// Copies one level: nested tables are handed over as they are, not cloned.
Value clone(const Value& t) {
    Value out = Value::table();
    if (auto tab = t.asTable())
        for (const auto& [k, v] : tab->entries()) out.set(k, v);
    return out;
}

std::pair<Value, Value> findFirst(const Value& t) {
    if (auto tab = t.asTable())
        for (const auto& [k, v] : tab->entries())
            if (v.truthy()) return {k, v};
    return {};
}

std::size_t getLength(const Value& t) {
    auto tab = t.asTable();
    return tab ? tab->count() : 0;
}

const Value& reverse(const Value& t) {
    if (auto tab = t.asTable()) {
        engine::Values list = tab->listPart();
        std::reverse(list.begin(), list.end());
        setList(t, list);
    }
    return t;
}

// The length is also the key of the last element; its value is fetched before that key is set to
// nil.
Value pop(const Value& t) {
    std::size_t n = t.length();
    if (!t.isTable() || n == 0) return {};
    Value last = t.get(Value(static_cast<long long>(n)));
    t.set(Value(static_cast<long long>(n)), Value());
    return last;
}

Value copyMap(const Value& map, Value to) {
    if (!to.isTable()) to = Value::table();
    if (auto tab = map.asTable())
        for (const auto& [k, v] : tab->entries()) to.set(k, v);
    return to;
}

// The base is copied into a new table first, so neither argument is changed and the override wins:
// {a=1, b=2} with {b=3} gives {a=1, b=3}.
Value mergeMap(const Value& base, const Value& override) { return copyMap(override, copyMap(base)); }

// ---- text decoding ----

std::vector<std::uint32_t> utf8_2_unicode(std::string_view s) {
    std::vector<std::uint32_t> out;
    // Reading past the end gives 0, so a sequence cut short needs no checks below; `i` may then
    // jump past the size, which ends the loop.
    auto at = [&](std::size_t i) -> std::uint32_t { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; };
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t b = at(i);
        if (b < 128) {
            out.push_back(b);
            i += 1;
        } else if (b < 192) {
            out.push_back(63);
            i += 1;
        } else if (b < 224) {
            // The bytes C3 A9 give (3 << 6) | 0x29 = 233.
            out.push_back(((b & 0x1F) << 6) | (at(i + 1) & 0x3F));
            i += 2;
        } else if (b < 240) {
            out.push_back(((b & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F));
            i += 3;
        } else if (b < 248) {  // four bytes: the characters past the first 65,536 (emoji among them)
            std::uint32_t cp =
                ((b & 0x07) << 18) | ((at(i + 1) & 0x3F) << 12) | ((at(i + 2) & 0x3F) << 6) | (at(i + 3) & 0x3F);
            out.push_back(cp <= 0x10FFFF ? cp : 63);
            i += 4;
        } else {  // no character starts with these
            out.push_back(63);
            i += 1;
        }
    }
    return out;
}

// Characters that do not begin a hex pair are skipped one at a time, so "#FF8000" passes over "#"
// and yields the pairs FF, 80 and 00, with alpha 1.
std::array<double, 4> parseColor(std::string_view s) {
    std::vector<double> parts;
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i + 1 < s.size();) {
        if (isHex(s[i]) && isHex(s[i + 1])) {
            parts.push_back(static_cast<double>(std::stoi(std::string(s.substr(i, 2)), nullptr, 16)) / 255.0);
            i += 2;
        } else {
            i += 1;
        }
    }
    if (parts.size() == 3) return {1.0, parts[0], parts[1], parts[2]};
    if (parts.size() == 4) return {parts[0], parts[1], parts[2], parts[3]};
    raise(std::string(s) + " is not a color string.");
}

std::string kilnType(const Value& v) {
    if (auto o = v.asObject()) return o->typeName();
    return v.typeName();
}

}  // namespace velmora
