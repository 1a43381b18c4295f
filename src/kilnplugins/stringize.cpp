/*
 * Turns values into table-literal text and parses such text back. Writer first walks all the
 * arguments to find tables met more than once, then writes either a plain "return ..." or, when
 * some are shared, a "do local _={...} ... end" form that makes those tables first, links them by
 * assignments and then returns the values. Reader is a recursive-descent parser over one read
 * position and accepts both forms. The two must change together: the nesting limit, the reserved
 * words, the escapes and the rule that the prelude holds no references are kept on both sides.
 */
#include "kilnplugins/stringize.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmora {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Deeper nesting is refused by the reader, so the writer refuses it too.
constexpr int kMaxDepth = 200;

// A string key equal to one of these is written in brackets, as in ["end"]=1, since readField
// refuses it as a bare field name.
constexpr std::array<std::string_view, 22> kReserved = {
    "and", "break", "do",  "else", "elseif", "end",    "false",  "for",  "function", "goto",  "if",
    "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};

// The reserved words by their first letter, so that a key is compared with a
// few of them at most.
const std::array<std::vector<std::string_view>, 26>& reservedByLetter() {
    // Built once, at the first call; the index r[0] - 'a' needs each word to start with a
    // lower-case letter.
    static const auto table = [] {
        std::array<std::vector<std::string_view>, 26> t;
        for (auto r : kReserved) t[static_cast<std::size_t>(r[0] - 'a')].push_back(r);
        return t;
    }();
    return table;
}

bool isReserved(std::string_view s) {
    // The shortest reserved words have 2 letters and the longest, "function", has 8, so other
    // lengths are out at once. The letter test also keeps the index below within the 26 lists.
    if (s.size() < 2 || s.size() > 8 || s[0] < 'a' || s[0] > 'z') return false;
    for (auto r : reservedByLetter()[static_cast<std::size_t>(s[0] - 'a')])
        if (r == s) return true;
    return false;
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isName(std::string_view s) {
    if (s.empty() || !isAlpha(s[0])) return false;
    for (char c : s)
        if (!isAlpha(c) && !isDigit(c)) return false;
    return !isReserved(s);
}

// ---------------------------------------------------------------- writer

struct Unserializable {};

class Writer {
public:
    explicit Writer(std::span<const Value> args) : args_(args) {}

    std::optional<std::string> run(std::string* error) {
        // All the arguments are walked before anything is written, because a table may turn out to
        // be shared only at the last one.
        for (const Value& v : args_) walk(v);
        markContainers();
        std::string out;
        int position = 0;
        try {
            if (shared_.empty()) {
                out = "return ";
                writeArgs(out, position);
            } else {
                writeShared(out, position);
            }
        } catch (const Unserializable&) {
            if (error) *error = "Unserializable data in parameter #" + std::to_string(position);
            return std::nullopt;
        }
        return out;
    }

private:
    // What is known of a table reached from the arguments; both members are final before the first
    // character is written.
    struct Info {
        int number = 0;         // shared-table number, 0 while seen once
        bool contains = false;  // holds a shared table through tables that are not shared
    };
    // An entry of a shared table that waits for a _[n][key]=value assignment, as it refers to a
    // table the prelude may not have made yet.
    struct LeftOut {
        Value key, value;
    };

    // Calls fn(key, value) for every entry, list first, without copying the table.
    template <class Fn>
    static void eachEntry(const Table& t, Fn&& fn) {
        // List index 0 is key 1. A hash slot with a nil key is empty and skipped.
        const auto& list = t.listPart();
        for (std::size_t i = 0; i < list.size(); ++i) fn(Value(static_cast<long long>(i + 1)), list[i]);
        for (const auto& [k, v] : t.hashSlots())
            if (!k.isNil()) fn(k, v);
    }

    // Depth-first over every table, each key before its value; a table met a
    // second time gets the next shared number.
    void walk(const Value& root) {
        // An explicit stack instead of recursion, so a chain of tables far deeper than kMaxDepth
        // is still walked here and left to writeTable to refuse.
        struct Frame {
            const Table* table;
            std::size_t next = 0;  // list entries, then hash slots; two steps (key, value) each
        };
        std::vector<Frame> stack;
        // The first meeting records the table and queues its entries, the second numbers it, later
        // ones change nothing. A table that contains itself is met again while still on the stack,
        // so each cycle has at least one shared table and the writing cannot loop.
        auto visit = [&](const Value& v) {
            const Table* t = v.rawTable();
            if (!t) return;
            auto [it, fresh] = info_.try_emplace(t);
            if (!fresh) {
                if (it->second.number == 0) {
                    // Number n is at shared_[n - 1]; 0 is left to mean not shared.
                    shared_.push_back(v.asTable());
                    it->second.number = static_cast<int>(shared_.size());
                }
                return;
            }
            stack.push_back({t, 0});
        };
        visit(root);
        while (!stack.empty()) {
            Frame& f = stack.back();
            const Table& t = *f.table;
            const auto& list = t.listPart();
            auto slots = t.hashSlots();
            // An even `next` stands for a key and the odd one after it for its value: 5 is the
            // value of entry 2.
            std::size_t entry = f.next / 2;
            if (entry >= list.size() + slots.size()) {
                postOrder_.push_back(f.table);
                stack.pop_back();
                continue;
            }
            bool isKey = f.next % 2 == 0;
            // Must come before visit, which may push a frame and so move the storage that f refers
            // to.
            ++f.next;
            // The references stay valid: the tables are not changed while written.
            if (entry < list.size()) {
                if (!isKey) visit(list[entry]);  // list keys are numbers
                continue;
            }
            const auto& [k, v] = slots[entry - list.size()];
            if (k.isNil()) continue;
            visit(isKey ? k : v);
        }
    }

    // Children finish before their parents in post-order, except ancestors
    // reached again, and those are shared.
    void markContainers() {
        if (shared_.empty()) return;  // nothing to contain
        for (const Table* t : postOrder_) {
            Info& in = info_[t];
            eachEntry(*t, [&](const Value& k, const Value& v) {
                // Either side counts, since a key can be a table too. For a = {b} and b = {s} with
                // s shared, b is marked first and then a through b, so a shared table that holds a
                // keeps the whole of it back.
                if (refersShared(k) || refersShared(v)) in.contains = true;
            });
        }
    }

    int sharedNumber(const Value& v) const {
        if (shared_.empty() || !v.isTable()) return 0;
        auto it = info_.find(v.rawTable());
        return it == info_.end() ? 0 : it->second.number;
    }

    bool refersShared(const Value& v) const {
        if (!v.isTable()) return false;
        auto it = info_.find(v.rawTable());
        return it != info_.end() && (it->second.number != 0 || it->second.contains);
    }

    void writeArgs(std::string& out, int& position) {
        for (std::size_t i = 0; i < args_.size(); ++i) {
            position = static_cast<int>(i + 1);
            if (i) out += ',';
            writeValue(out, args_[i], 0);
        }
    }

    // For a table t whose only entry is t.self = t the result is do local _={[1]={};}
    // _[1]["self"]=_[1]  return _[1] end. The tables are made without their shared references, the
    // assignments add these, and the arguments come last.
    void writeShared(std::string& out, int& position) {
        std::vector<std::vector<LeftOut>> leftOut(shared_.size());
        out = "do local _={";
        for (std::size_t i = 0; i < shared_.size(); ++i) {
            position = static_cast<int>(i + 1);
            if (i) out += ' ';
            out += '[' + std::to_string(i + 1) + "]=";
            writeTable(out, *shared_[i], 1, &leftOut[i]);
            out += ';';
        }
        out += '}';
        for (std::size_t i = 0; i < shared_.size(); ++i) {
            position = static_cast<int>(i + 1);
            if (i) out += ' ';
            for (const auto& e : leftOut[i]) {
                // All the shared tables exist by now, so key and value may be any _[n], even the
                // table being filled.
                out += " _[" + std::to_string(i + 1) + "][";
                writeValue(out, e.key, 0);
                out += "]=";
                writeValue(out, e.value, 0);
                out += ' ';
            }
        }
        out += " return ";
        writeArgs(out, position);
        out += " end";
    }

    void writeValue(std::string& out, const Value& v, int depth) {
        switch (v.type()) {
            case Value::Type::Nil: out += "nil"; return;
            case Value::Type::Boolean: out += v.asBool() ? "true" : "false"; return;
            case Value::Type::Integer: writeInteger(out, v.asInt()); return;
            case Value::Type::Real: writeReal(out, v.asNumber()); return;
            case Value::Type::String: writeString(out, v.asString()); return;
            case Value::Type::Table:
                // A shared table goes out as _[n] and is not entered again, which ends the
                // recursion on cycles.
                if (int n = sharedNumber(v)) {
                    out += "_[" + std::to_string(n) + ']';
                    return;
                }
                // An argument has depth 0, so its own table is level 1 and 200 levels pass, the
                // same count as in readTable.
                writeTable(out, *v.rawTable(), depth + 1, nullptr);
                return;
            default: throw Unserializable{};
        }
    }

    static void writeReal(std::string& out, double d) {
        // The grammar has no numeral for NaN, so nothing could be read back.
        if (std::isnan(d)) throw Unserializable{};
        // Overflows to infinity when read back.
        if (std::isinf(d)) {
            out += d > 0 ? "1e999" : "-1e999";
            return;
        }
        // The exact decimal expansion, as printf's "%.55g" writes it.
        std::array<char, 96> buf;
        // 17 significant digits already tell any two doubles apart, so 55 bring back the same
        // value, and sign, point and exponent fit in the rest of the buffer. 0.5 stays "0.5"; a
        // whole real such as 3.0 becomes "3", which readNumber takes as an integer.
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::general, 55);
        out.append(buf.data(), r.ptr);
    }

    static void writeInteger(std::string& out, std::int64_t i) {
        // The longest result, the least 64-bit value, takes 20 characters.
        std::array<char, 24> buf;
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), i);
        out.append(buf.data(), r.ptr);
    }

    static void writeString(std::string& out, const std::string& s) {
        out += '"';
        std::size_t run = 0;  // start of the bytes that go out unchanged
        for (std::size_t i = 0; i < s.size(); ++i) {
            auto c = static_cast<unsigned char>(s[i]);
            // Bytes from 128 up also pass unchanged, so UTF-8 text is not escaped.
            if (c >= 32 && c != 127 && c != '"' && c != '\\') continue;
            out.append(s, run, i - run);
            run = i + 1;
            if (c == '"' || c == '\\' || c == '\n') {
                out += '\\';
                out += static_cast<char>(c);
            } else {
                // A short escape would swallow a following digit: byte 1 before '2' must be \0012,
                // because \12 would read back as the one byte 12. Before other characters \1 is
                // enough.
                bool digitNext = i + 1 < s.size() && isDigit(s[i + 1]);
                std::array<char, 8> buf{};
                std::snprintf(buf.data(), buf.size(), digitNext ? "\\%03u" : "\\%u", unsigned{c});
                out += buf.data();
            }
        }
        out.append(s, run, s.size() - run);
        out += '"';
    }

    void writeKey(std::string& out, const Value& k, int depth) {
        // Strings that are no names, such as "a b", and keys of other types take the bracket form
        // below.
        if (k.isString() && isName(k.asString())) {
            out += k.asString();
            out += '=';
            return;
        }
        out += '[';
        writeValue(out, k, depth);
        out += "]=";
    }

    // A table constructor; with `leftOut`, entries that refer to shared
    // tables are kept back for the assignments after the prelude.
    void writeTable(std::string& out, const Table& t, int depth, std::vector<LeftOut>* leftOut) {
        if (depth > kMaxDepth) throw Unserializable{};
        out += '{';
        bool first = true;
        auto sep = [&] {
            if (!first) out += ',';
            first = false;
        };
        const auto& list = t.listPart();
        std::size_t bare = 0;
        // Only a prelude table gets `leftOut`. The tables nested in it need none: one that reaches
        // a shared table, however deep, is kept back whole by refersShared, so the prelude text
        // holds no reference.
        auto keptBack = [&](const Value& k, const Value& v) {
            if (!leftOut || !(refersShared(k) || refersShared(v))) return false;
            leftOut->push_back({k, v});
            return true;
        };
        // Positions are implied only up to the first gap. With s shared, {1, s, 3} is written as
        // {1,[3]=3} and s follows as an assignment to key 2; a bare 3 would land at position 2.
        while (bare < list.size() && !keptBack(Value(static_cast<long long>(bare + 1)), list[bare])) {
            sep();
            writeValue(out, list[bare], depth);
            ++bare;
        }
        auto keyed = [&](const Value& k, const Value& v) {
            if (keptBack(k, v)) return;
            sep();
            writeKey(out, k, depth);
            writeValue(out, v, depth);
        };
        // The list entry that stopped the bare run was kept back already.
        for (std::size_t i = bare + (bare < list.size() ? 1 : 0); i < list.size(); ++i)
            keyed(Value(static_cast<long long>(i + 1)), list[i]);
        for (const auto& [k, v] : t.hashSlots())
            if (!k.isNil()) keyed(k, v);
        out += '}';
    }

    // A view of the caller's values, which must stay alive and unchanged until run returns; info_
    // and postOrder_ hold plain pointers to their tables.
    std::span<const Value> args_;
    std::unordered_map<const Table*, Info> info_;
    std::vector<TablePtr> shared_;
    std::vector<const Table*> postOrder_;
};

// ---------------------------------------------------------------- reader

class Reader {
public:
    // Keeps a view, so the text must outlive the reader.
    explicit Reader(std::string_view text) : s_(text) {}

    engine::Values run() {
        skipBlank();
        // The first word tells the two forms apart; only the "do" form can hold references.
        if (peekWord() == "do") {
            try {
                return readShared();
            } catch (...) {
                // Shared tables may already refer to each other; no cycle outlives the error.
                for (auto& [n, t] : shared_) t.asTable()->clear();
                throw;
            }
        }
        expectWord("return");
        engine::Values out = readReturnList();
        skipBlank();
        if (pos_ != s_.size()) fail("unexpected text after the returned values");
        return out;
    }

private:
    // Counts lines and columns from 1 up to pos_, so a caller that wants another place reported
    // moves pos_ first. Columns are bytes, not characters.
    [[noreturn]] void fail(const std::string& what) const {
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw EvalError("table literal: " + what + " at line " + std::to_string(line) + " column " +
                        std::to_string(col));
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    void skipBlank() {
        while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_;
    }

    char peek() {
        // Skipping blanks here leaves the read position at the returned character, so a plain
        // ++pos_ consumes it.
        skipBlank();
        return pos_ < s_.size() ? s_[pos_] : '\0';
    }
    bool atEnd() {
        skipBlank();
        return pos_ >= s_.size();
    }

    std::string_view peekWord() {
        skipBlank();
        // The word is not consumed, and it is empty when the next character is no letter or
        // underscore. pos_ stays at its first letter, so adding the word's size steps over it.
        std::size_t e = pos_;
        if (e < s_.size() && isAlpha(s_[e]))
            while (e < s_.size() && (isAlpha(s_[e]) || isDigit(s_[e]))) ++e;
        return s_.substr(pos_, e - pos_);
    }

    void expectWord(std::string_view w) {
        if (peekWord() != w) fail("expected '" + std::string(w) + "'");
        pos_ += w.size();
    }

    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    engine::Values readShared() {
        expectWord("do");
        expectWord("local");
        expectWord("_");
        expect('=');
        expect('{');
        while (peek() == '[') {
            ++pos_;
            std::int64_t n = readIndex();
            expect(']');
            expect('=');
            if (peek() != '{') fail("expected a table constructor");
            // The entry in shared_ and each later _[n] stand for this one table, so the
            // assignments below fill it in place.
            Value t = readTable(0);
            if (!shared_.emplace(n, t).second) fail("shared table " + std::to_string(n) + " made twice");
            expect(';');
        }
        expect('}');
        // Set only after the last table is made, so the order of the tables in the prelude does
        // not matter.
        refsAllowed_ = true;
        while (peekWord() == "_") {
            // Each round adds one entry that the writer kept back; nil is refused both as key and
            // as value.
            Value target = readRef();
            expect('[');
            Value key = readValue(0, false);
            expect(']');
            expect('=');
            Value value = readValue(0, false);
            target.set(key, value);
        }
        expectWord("return");
        engine::Values out = readReturnList();
        expectWord("end");
        if (!atEnd()) fail("unexpected text after 'end'");
        dropUnreturned(out);
        return out;
    }

    // Shared tables that no returned value reaches are emptied, so that a
    // cycle among them does not outlive the reading.
    void dropUnreturned(const engine::Values& out) {
        // Doubles as the visited set, so the search ends on cycles. Keys are followed as well as
        // values, since either can be a table.
        std::unordered_set<const Table*> reached;
        std::vector<Value> todo(out.begin(), out.end());
        while (!todo.empty()) {
            TablePtr t = todo.back().asTable();
            todo.pop_back();
            if (!t || !reached.insert(t.get()).second) continue;
            for (auto& [k, v] : t->entries()) {
                todo.push_back(k);
                todo.push_back(v);
            }
        }
        for (auto& [n, t] : shared_)
            if (!reached.count(t.asTable().get())) t.asTable()->clear();
    }

    engine::Values readReturnList() {
        engine::Values out;
        std::string_view w = peekWord();
        // Returning nothing is valid: the plain form then ends here, the shared form goes on with
        // "end".
        if (atEnd() || w == "end") return out;
        // nil is allowed at this level, where it holds a place among the results, but not inside a
        // table.
        out.push_back(readValue(0, true));
        while (peek() == ',') {
            ++pos_;
            out.push_back(readValue(0, true));
        }
        return out;
    }

    // A positive whole number in "_[n]" and in the prelude.
    std::int64_t readIndex() {
        skipBlank();
        std::size_t start = pos_;
        std::int64_t n = 0;
        while (pos_ < s_.size() && isDigit(s_[pos_])) {
            // Checked before multiplying, so that n * 10 + 9 still fits in 64 bits.
            if (n > (INT64_MAX - 9) / 10) fail("shared table number too large");
            n = n * 10 + (s_[pos_++] - '0');
        }
        if (pos_ == start || n == 0) fail("expected a shared table number");
        return n;
    }

    Value readRef() {
        if (!refsAllowed_) fail("shared table referred to before the tables are made");
        expectWord("_");
        expect('[');
        std::int64_t n = readIndex();
        expect(']');
        auto it = shared_.find(n);
        if (it == shared_.end()) fail("shared table " + std::to_string(n) + " is not made");
        return it->second;
    }

    Value readValue(int depth, bool nilAllowed) {
        char c = peek();
        if (c == '"') return readString();
        if (c == '{') return readTable(depth);
        if (c == '-' || isDigit(c)) return readNumber();
        std::string_view w = peekWord();
        if (w == "true" || w == "false") {
            pos_ += w.size();
            return Value(w == "true");
        }
        if (w == "nil") {
            if (!nilAllowed) fail("nil inside a table");
            pos_ += w.size();
            return Value();
        }
        // With no shared table made, "_" falls through to the unknown-name error; otherwise
        // readRef decides whether references are allowed yet.
        if (w == "_" && !shared_.empty()) return readRef();
        if (!w.empty()) fail("unknown name '" + std::string(w) + "'");
        if (c == '\0') fail("unexpected end of text");
        fail(std::string("unexpected character '") + c + "'");
    }

    Value readTable(int depth) {
        if (depth + 1 > kMaxDepth) fail("tables nested too deeply");
        expect('{');
        Value t = Value::table();
        // The position for the next field without a key. Keyed fields do not move it, so {5,x=1,6}
        // puts 6 at position 2.
        long long next = 1;
        if (peek() == '}') {
            ++pos_;
            return t;
        }
        for (;;) {
            readField(t, next, depth + 1);
            char c = peek();
            if (c == '}') {
                ++pos_;
                return t;
            }
            // After a comma the loop expects another field, so a trailing comma as in {1,} fails
            // in readField.
            if (c != ',') fail("expected ',' or '}'");
            ++pos_;
        }
    }

    void readField(const Value& t, long long& next, int depth) {
        char c = peek();
        if (c == '[') {
            ++pos_;
            Value key = readValue(depth, false);
            expect(']');
            expect('=');
            t.set(key, readValue(depth, false));
            return;
        }
        std::string_view w = peekWord();
        // true, false and nil are words but read as values, and so is _[n] once references are
        // allowed; "_" followed by anything else is a field name. In the prelude "_[1]" counts as
        // a name too and fails at the missing '='.
        if (!w.empty() && w != "true" && w != "false" && w != "nil" && !(w == "_" && refsAllowed_ && nextIs('['))) {
            if (isReserved(w)) fail("reserved word '" + std::string(w) + "' as a field name");
            pos_ += w.size();
            expect('=');
            t.set(Value(std::string(w)), readValue(depth, false));
            return;
        }
        t.set(Value(next++), readValue(depth, false));
    }

    // Whether the character after the word at the read position is c.
    bool nextIs(char c) {
        // peekWord and peek may move pos_ over blanks, so the position is put back before
        // returning.
        std::size_t save = pos_;
        pos_ += peekWord().size();
        bool yes = peek() == c;
        pos_ = save;
        return yes;
    }

    Value readNumber() {
        std::size_t start = pos_;
        // readValue has seen '-' or a digit here, so the position is inside the text.
        if (s_[pos_] == '-') ++pos_;
        auto digits = [&] {
            std::size_t d = pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
            return pos_ > d;
        };
        if (!digits()) fail("malformed number");
        bool whole = true;
        // A point needs digits on both sides: "1." and "-.5" both fail.
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            whole = false;
            if (!digits()) fail("malformed number");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            whole = false;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digits()) fail("malformed number");
        }
        // Keeps "12ab" and "1.2.3" from being read as a number with a stray tail.
        if (pos_ < s_.size() && (isAlpha(s_[pos_]) || s_[pos_] == '.')) fail("malformed number");
        std::string text(s_.substr(start, pos_ - start));
        // Integers keep all 64 bits this way. "-0" is read as a real, because an integer has no
        // negative zero, and so is a number too large for strtoll, such as 9223372036854775808,
        // which sets errno. strtod turns the writer's "1e999" into infinity.
        if (whole && text != "-0") {
            errno = 0;
            char* end = nullptr;
            long long v = std::strtoll(text.c_str(), &end, 10);
            if (errno == 0) return Value(v);
        }
        return Value(std::strtod(text.c_str(), nullptr));
    }

    Value readString() {
        // Kept so that a text without an end is reported at its opening quote.
        std::size_t open = pos_++;
        std::string out;
        for (;;) {
            if (pos_ >= s_.size()) {
                pos_ = open;
                fail("unfinished text");
            }
            auto c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"') return Value(std::move(out));
            // The writer escapes these bytes, so a raw one is refused; stepping back makes the
            // message point at it.
            if (c < 32 || c == 127) {
                --pos_;
                fail("control character inside a text");
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size()) fail("unfinished text");
            char e = s_[pos_];
            // A line break may stand raw only here, right after a backslash, as writeString puts
            // it.
            if (e == '"' || e == '\\' || e == '\n') {
                out += e;
                ++pos_;
            } else if (isDigit(e)) {
                unsigned code = 0;
                // At most three digits, to match the writer's padding: \0012 is byte 1 and then
                // the character '2'. Three digits can exceed a byte, so \256 is refused.
                for (int k = 0; k < 3 && pos_ < s_.size() && isDigit(s_[pos_]); ++k)
                    code = code * 10 + static_cast<unsigned>(s_[pos_++] - '0');
                if (code > 255) fail("escape code above 255");
                out += static_cast<char>(code);
            } else {
                fail("invalid escape in a text");
            }
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::unordered_map<std::int64_t, Value> shared_;
    bool refsAllowed_ = false;
};

}  // namespace

std::optional<std::string> stringize(std::span<const Value> values, std::string* error) {
    return Writer(values).run(error);
}

engine::Values eval(std::string_view text) { return Reader(text).run(); }

}  // namespace velmora
