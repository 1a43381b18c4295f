/*
 * Reads property lists, in XML or binary form, into engine values, and pulls numbers out of text
 * with small patterns. parseUri resolves and reads a file, then parseAt looks at the first eight
 * bytes to choose the binary reader or XML. XML goes to a quick single-pass reader first and, if
 * that gives up, from the start again to the general one, so both must agree on what they accept.
 * toNumber is the common number parser of both XML readers and of matchInts. Binary lists may hold
 * one table in several places or in a cycle, which is what refersToItself detects and emptyAll
 * takes apart.
 */
#include "kilnplugins/plist.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "engine/Files.hpp"
#include "engine/Keys.hpp"
#include "engine/ResourcePath.hpp"
#include "engine/Xml.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::plist {

using engine::Value;

namespace {

[[noreturn]] void assertionFailed() { throw PlistError("assertion failed!"); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number as the reader of numeric elements takes it: decimal with optional
// sign, fraction and exponent, or hexadecimal.
std::optional<Value> toNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    // A leading sign is skipped here once, so the scan below can look at s[k - 1] for an exponent
    // sign without stepping before the string.
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // At least one character must follow the "0x"; a bare "0x" falls through to the decimal scan,
    // which refuses the x.
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        errno = 0;
        char* end = nullptr;
        unsigned long long v = std::strtoull(s.c_str() + i + 2, &end, 16);
        // strtoull itself would accept white space or a second sign, so the first character after
        // the prefix is tested on its own. A nonzero errno means the digits overflowed 64 bits.
        if (*end != '\0' || errno != 0 || !std::isxdigit(static_cast<unsigned char>(s[i + 2]))) return std::nullopt;
        // Hexadecimal always yields a floating value: "-0x10" becomes -16.0, not the integer -16.
        double d = static_cast<double>(v);
        return Value(s[0] == '-' ? -d : d);
    }
    // The scan only limits the alphabet and decides whether an integer is possible. The order of
    // the parts, as in "1.2.3" or "1e", is left to the end pointer of strtod.
    bool whole = true, digits = false;
    for (std::size_t k = i; k < s.size(); ++k) {
        char c = s[k];
        if (isDigit(c)) {
            digits = true;
        } else if (c == '.' || c == 'e' || c == 'E' ||
                   ((c == '-' || c == '+') && (s[k - 1] == 'e' || s[k - 1] == 'E'))) {
            whole = false;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    if (whole) {
        long long v = std::strtoll(s.c_str(), &end, 10);
        // A whole number too large for 64 bits is not an error: it falls through to strtod, so
        // "9223372036854775808" comes back as a double.
        if (*end == '\0' && errno == 0) return Value(v);
    }
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    if (*end != '\0' || end == s.c_str()) return std::nullopt;
    return Value(d);
}

// ------------------------------------------------------------- XML form

constexpr std::string_view kDtd = "http://www.apple.com/DTDs/PropertyList-1.0.dtd";
// The outermost value has depth 0, so depth 512 is the last one accepted. The quick reader gives
// up beyond it, the binary reader throws.
constexpr int kMaxNesting = 512;

// Builds values from the general XML parser's events. open_ is the stack of elements not yet
// ended; each end pops one, makes its value and hands it to the parent as a child, until the plist
// element delivers the result.
class XmlReader : public engine::xml::Handler {
public:
    Value result() const {
        // Without a completed plist element there is nothing to return, so a document that never
        // had one fails here.
        if (!done_) assertionFailed();
        return result_;
    }

    void declaration(std::string_view, std::optional<std::string_view> encoding) override {
        if (encoding && *encoding != "UTF-8") throw PlistError("plist was not encoded as UTF-8");
        declared_ = true;
    }

    void doctype(std::string_view name, std::optional<std::string_view> systemId,
                 std::optional<std::string_view>) override {
        // Another document type is not refused here; it leaves typed_ false, and the plist start
        // tag then fails.
        if (name == "plist" && systemId == kDtd) typed_ = true;
    }

    void startElement(std::string_view name, std::span<const engine::xml::Attribute>) override {
        if (name == "plist") {
            // plist must come after the declaration and document type, and only once. Since any
            // other element needs an open parent, plist is also the only possible root.
            if (!declared_ || !typed_ || begun_) assertionFailed();
            begun_ = true;
        } else if (open_.empty() || isScalar(open_.back().name)) {
            // Outside the plist element, or markup inside a scalar element.
            assertionFailed();
        }
        // Unknown element names are accepted at this point and refused by valueOf when they end.
        open_.push_back({std::string(name), {}, {}, false});
    }

    void text(std::string_view t) override {
        if (open_.empty()) return;
        Open& e = open_.back();
        if (isTextual(e.name)) {
            // Text may arrive in several pieces, so it is appended. Text directly inside
            // containers, such as indentation, is dropped.
            e.text += t;
            e.hasText = true;
        }
    }

    void endElement(std::string_view name) override {
        Open e = std::move(open_.back());
        open_.pop_back();
        // The value is made after the element has left the stack, so open_.back() below is the
        // parent. The plist element has no parent, hence the early return.
        Value v = valueOf(name, e);
        if (name == "plist") {
            result_ = std::move(v);
            done_ = true;
            return;
        }
        open_.back().children.push_back(std::move(v));
    }

private:
    struct Open {
        std::string name;
        std::vector<Value> children;
        std::string text;
        bool hasText;
    };

    static bool isTextual(std::string_view n) {
        return n == "key" || n == "string" || n == "date" || n == "integer" || n == "real";
    }
    static bool isScalar(std::string_view n) { return isTextual(n) || n == "true" || n == "false"; }

    // Consumes the element's children and text by moving them out, so e must not be used again
    // afterwards.
    static Value valueOf(std::string_view name, Open& e) {
        if (name == "true" || name == "false") return Value(name == "true");
        if (name == "dict") return dictOf(e.children);
        if (name == "array") {
            Value list = Value::table();
            list.asTable()->reserve(e.children.size(), 0);
            for (auto& c : e.children) list.push(std::move(c));
            return list;
        }
        if (name == "plist") {
            // A property list holds exactly one value; an empty plist element and one with two
            // values both fail.
            if (e.children.size() != 1) assertionFailed();
            return std::move(e.children[0]);
        }
        if (name == "integer" || name == "real") {
            auto n = e.hasText ? toNumber(e.text) : std::nullopt;
            if (!n) throw PlistError("Empty field for type " + std::string(name));
            return *n;
        }
        if (isTextual(name)) {
            // Only string may be empty. For key and date, missing text is an error. A date is kept
            // as its text, not converted.
            if (!e.hasText && name != "string") throw PlistError("Empty field for type " + std::string(name));
            return Value(std::move(e.text));
        }
        assertionFailed();
    }

    // Key, value, key, value...; the first occurrence of a key wins.
    static Value dictOf(std::vector<Value>& items) {
        // Children carry no trace of their element name, so only an even count is checked: items
        // 0, 2, 4 serve as keys and 1, 3, 5 as their values.
        if (items.size() % 2 != 0) assertionFailed();
        Value dict = Value::table();
        dict.asTable()->reserve(0, items.size() / 2);
        for (std::size_t i = 0; i < items.size(); i += 2)
            if (dict.get(items[i]).isNil()) dict.set(items[i], std::move(items[i + 1]));
        return dict;
    }

    std::vector<Open> open_;
    Value result_;
    bool declared_ = false, typed_ = false, begun_ = false, done_ = false;
};

Value parseXml(std::string_view text) {
    XmlReader reader;
    engine::xml::parse(text, reader);
    return reader.result();
}

// The XML form as editors and our tools write it, read in one pass without
// the general XML reader: a declaration, the property-list document type,
// then elements with no attributes but the plist element's, text with the
// predefined entities and character references, comments between elements.
// Whatever else it meets (other markup, a malformed or unusual detail, a
// document the general reader would refuse) makes it give up, and the
// general reader reads the text instead, so results and errors are its.
class QuickXmlReader {
public:
    explicit QuickXmlReader(std::string_view s) : s_(s) {}

    // Returns nothing when any step gave up. GiveUp never leaves this method, so the caller sees
    // either a complete value or an empty optional, and no partial result.
    std::optional<Value> run() {
        try {
            prolog();
            if (!take("<plist")) giveUp();
            attributes();
            if (!take(">")) giveUp();
            blanks();
            Value v = element(0);
            blanks();
            endTag("plist");
            blanks();
            // Anything but white space and comments after the plist end tag sends the text to the
            // general reader.
            if (at_ != s_.size()) giveUp();
            return v;
        } catch (const GiveUp&) {
            return std::nullopt;
        }
    }

private:
    struct GiveUp {};
    [[noreturn]] static void giveUp() { throw GiveUp{}; }

    bool more() const { return at_ < s_.size(); }
    // The end of the text reads as a zero character, which none of the callers accept, so they
    // need no separate end test.
    char peek() const { return more() ? s_[at_] : '\0'; }
    // Moves at_ only when the whole of t matches, so alternatives can be tried one after another
    // from the same place. The subtraction relies on at_ never passing the end of s_.
    [[gnu::always_inline]] bool take(std::string_view t) {
        if (s_.size() - at_ < t.size()) return false;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (s_[at_ + i] != t[i]) return false;
        at_ += t.size();
        return true;
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool space() {
        std::size_t from = at_;
        while (more() && isSpace(s_[at_])) ++at_;
        return at_ > from;
    }
    // White space and comments between elements.
    void blanks() {
        for (;;) {
            space();
            if (!take("<!--")) return;
            // XML forbids "--" inside a comment, so the first one found must be the start of
            // "-->"; "<!-- a -- b -->" gives up.
            std::size_t end = s_.find("--", at_);
            if (end == std::string_view::npos || s_.substr(end, 3) != "-->") giveUp();
            checkChars(s_.substr(at_, end - at_));
            at_ = end + 3;
        }
    }
    // Characters XML allows, in well-formed UTF-8; no carriage return (the
    // general reader turns line ends into line feeds).
    static void checkChars(std::string_view t) {
        for (std::size_t i = 0; i < t.size();) {
            auto c = static_cast<unsigned char>(t[i]);
            if (c < 0x80) {
                if (c < 0x20 && c != '\t' && c != '\n') giveUp();
                ++i;
                continue;
            }
            i += utf8Length(t, i);
        }
    }
    // The length of the UTF-8 sequence at i of a character XML allows.
    static std::size_t utf8Length(std::string_view t, std::size_t i) {
        // Reading past the end yields 0, which is not a continuation byte, so a sequence cut off
        // by the end of the text gives up instead of reading outside it.
        auto b = [&](std::size_t k) { return i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0u; };
        unsigned c = b(0);
        auto cont = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
        // Leads C0 and C1 are left out because they could only begin overlong forms of ASCII
        // characters.
        if (c >= 0xC2 && c <= 0xDF && cont(1)) return 2;
        if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
            // For the bytes E2 82 AC this gives 0x2000 | 0x80 | 0x2C = 0x20AC. The test that
            // follows refuses overlong forms (below 0x800), surrogates and the two noncharacters
            // XML excludes.
            unsigned cp = ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) giveUp();
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            unsigned cp = ((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF) giveUp();
            return 4;
        }
        giveUp();
    }

    // Returns what stands between matching single or double quotes and moves past the closing one.
    // The content is not checked here; callers compare it with known values or check its
    // characters.
    std::string_view quoted() {
        char q = peek();
        if (q != '"' && q != '\'') giveUp();
        std::size_t end = s_.find(q, ++at_);
        if (end == std::string_view::npos) giveUp();
        std::string_view v = s_.substr(at_, end - at_);
        at_ = end + 1;
        return v;
    }
    // Takes ASCII names only. A colon or other character ends the name early, and the caller then
    // fails to find what must follow it, so such names end up with the general reader.
    std::string_view name() {
        std::size_t from = at_;
        auto first = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
        if (!first(peek())) giveUp();
        while (more() && (first(s_[at_]) || (s_[at_] >= '0' && s_[at_] <= '9') || s_[at_] == '-' || s_[at_] == '.'))
            ++at_;
        return s_.substr(from, at_ - from);
    }
    // name="value" pairs with plain values, each name once.
    void attributes() {
        std::vector<std::string_view> seen;
        // White space is required before each attribute. In a="1"b="2" the loop stops after the
        // first, and the caller's search for ">" then gives up.
        while (space()) {
            if (peek() == '>' || peek() == '/' || peek() == '?') return;
            std::string_view n = name();
            space();
            if (!take("=")) giveUp();
            space();
            std::string_view v = quoted();
            // The values are thrown away, but they are still checked so that a malformed document
            // is not accepted here when the general reader would refuse it.
            if (v.find_first_of("<&") != std::string_view::npos) giveUp();
            checkChars(v);
            if (std::find(seen.begin(), seen.end(), n) != seen.end()) giveUp();
            seen.push_back(n);
        }
    }

    // <?xml version="1.0" encoding="UTF-8"?> and the property-list document type.
    void prolog() {
        // A byte order mark or white space before the declaration, or no declaration at all, gives
        // up at once.
        if (!take("<?xml") || !space() || !take("version")) giveUp();
        space();
        if (!take("=")) giveUp();
        space();
        if (quoted() != "1.0") giveUp();
        // Remembers whether white space came before the next part: encoding and standalone may
        // each be left out, but one that is present must be separated from what precedes it.
        bool spaced = space();
        if (spaced && take("encoding")) {
            space();
            if (!take("=")) giveUp();
            space();
            if (quoted() != "UTF-8") giveUp();
            spaced = space();
        }
        if (spaced && take("standalone")) {
            space();
            if (!take("=")) giveUp();
            space();
            std::string_view v = quoted();
            if (v != "yes" && v != "no") giveUp();
            space();
        }
        if (!take("?>")) giveUp();
        blanks();
        if (!take("<!DOCTYPE") || !space() || name() != "plist" || !space()) giveUp();
        if (take("PUBLIC")) {
            if (!space()) giveUp();
            // These are the characters XML allows in a public identifier. The identifier itself is
            // not compared with anything; only the system identifier below decides the document
            // type.
            for (char c : quoted())
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view(" \n-'()+,./:=?;!*#@$_%").find(c) != std::string_view::npos))
                    giveUp();
            if (!space()) giveUp();
        } else if (!take("SYSTEM") || !space()) {
            giveUp();
        }
        if (quoted() != kDtd) giveUp();
        space();
        // An internal subset would begin with "[" here, so a document that declares entities of
        // its own gives up, and the predefined ones are enough for the text that follows.
        if (!take(">")) giveUp();
        blanks();
    }

    void endTag(std::string_view n) {
        // A longer name with the same beginning is caught by the search for ">": "</dictx>"
        // matches "dict" and then stops at the x.
        if (!take("</") || !take(n)) giveUp();
        space();
        if (!take(">")) giveUp();
    }

    // The text of a textual element up to its end tag, entities expanded,
    // without leading and trailing white space: a view of the document, or
    // of `scratch` when an entity was expanded.
    std::string_view text(std::string_view element, std::string& scratch) {
        // `from` is where the text begins, `run` where the part not yet copied to scratch begins.
        // In "a&amp;b" scratch receives "a", then "&", run moves to the b, and the last append
        // makes "a&b".
        std::size_t from = at_, run = at_;
        bool expanded = false;
        for (;;) {
            while (more() && kPlain[static_cast<unsigned char>(s_[at_])]) ++at_;
            if (!more()) giveUp();
            char c = s_[at_];
            // Any "<" ends the text. If it opens a comment or a nested element instead of the
            // expected end tag, endTag gives up.
            if (c == '<') break;
            if (c == '&') {
                if (!expanded) scratch.clear();
                expanded = true;
                scratch.append(s_.substr(run, at_ - run));
                entity(scratch);
                run = at_;
            } else if (c == ']') {
                // XML does not allow "]]>" in text; a "]" that does not begin it is ordinary.
                if (s_.substr(at_, 3) == "]]>") giveUp();
                ++at_;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                at_ += utf8Length(s_, at_);
            } else {
                giveUp();  // a control character or a carriage return
            }
        }
        std::string_view t = s_.substr(from, at_ - from);
        if (expanded) {
            scratch.append(s_.substr(run, at_ - run));
            // From here t views scratch, so it stays valid only until the next text that expands
            // an entity. Trimming comes after expansion, so white space written as a character
            // reference is trimmed at the ends too.
            t = scratch;
        }
        endTag(element);
        while (!t.empty() && isSpace(t.front())) t.remove_prefix(1);
        while (!t.empty() && isSpace(t.back())) t.remove_suffix(1);
        return t;
    }
    // Bytes that text takes as they are.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '<' && c != '&' && c != ']';
        plain['\t'] = plain['\n'] = true;
        return plain;
    }();

    void entity(std::string& out) {
        std::size_t semi = s_.find(';', at_);
        // at_ is still on the "&", so at most 11 characters may stand between it and the ";". A
        // stray "&" with a distant semicolon gives up.
        if (semi == std::string_view::npos || semi - at_ > 12) giveUp();
        std::string_view e = s_.substr(at_ + 1, semi - at_ - 1);
        at_ = semi + 1;
        if (e == "lt") return out.push_back('<');
        if (e == "gt") return out.push_back('>');
        if (e == "amp") return out.push_back('&');
        if (e == "quot") return out.push_back('"');
        if (e == "apos") return out.push_back('\'');
        if (e.size() < 2 || e[0] != '#') giveUp();
        // Only a small x marks hexadecimal, as XML requires. In "&#x41;" the digits are "41",
        // giving 4 * 16 + 1 = 65, the letter A.
        bool hex = e[1] == 'x';
        std::string_view digits = e.substr(hex ? 2 : 1);
        if (digits.empty()) giveUp();
        std::uint32_t cp = 0;
        for (char c : digits) {
            int d = isDigit(c)                    ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
            // The range is tested before each multiplication, so cp is at most 0x10FFFF * 16 + 15
            // and cannot wrap in 32 bits. A value that goes over with the last digit is caught by
            // the test after the loop.
            if (d < 0 || cp > 0x10FFFF) giveUp();
            cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        }
        if (!(cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
              (cp >= 0x10000 && cp <= 0x10FFFF)))
            giveUp();
        // Writes cp as UTF-8: 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // The element at a "<"; as XmlReader makes its value.
    Value element(int depth) {
        if (depth > kMaxNesting || !take("<")) giveUp();
        std::string_view n = name();
        bool empty = take("/>");
        // Attributes, or white space after the name as in "<string />", match neither ending and
        // give up.
        if (!empty && !take(">")) giveUp();
        if (n == "string") return empty ? Value("") : Value(text(n, scratch_));
        if (n == "dict") return empty ? Value::table() : dict(depth);
        if (n == "integer" || n == "real") {
            if (empty) giveUp();  // the general reader's error
            return number(text(n, scratch_));
        }
        if (n == "array") return empty ? Value::table() : array(depth);
        if (n == "true" || n == "false") {
            // The end tag must follow directly; even white space between <true> and </true> gives
            // up.
            if (!empty) endTag(n);
            return Value(n == "true");
        }
        if (!empty && (n == "key" || n == "date")) {
            std::string_view t = text(n, scratch_);
            // Text that was only white space is empty by now. Whether that is an error is left to
            // the general reader.
            if (t.empty()) giveUp();
            return Value(t);
        }
        // Reached by unknown element names and by an empty key or date element.
        giveUp();
    }

    static Value number(std::string_view t) {
        // Plain whole numbers at once; any other form as toNumber reads it.
        std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
        // Eighteen digits stay below 10^18, which fits a signed 64-bit integer, so the loop needs
        // no overflow test. A lone "-" has no digits left and goes on to toNumber, which refuses
        // it.
        if (t.size() > i && t.size() - i <= 18) {
            long long v = 0;
            std::size_t k = i;
            for (; k < t.size() && isDigit(t[k]); ++k) v = v * 10 + (t[k] - '0');
            if (k == t.size()) return Value(i ? -v : v);
        }
        auto v = toNumber(std::string(t));
        if (!v) giveUp();
        return *v;
    }

    // After white space and comments, whether the end tag of the open
    // container comes next (then it is read).
    bool closes(std::string_view container) {
        blanks();
        if (!take("</")) return false;
        // Steps back over the "</" so that endTag can read the whole tag. An end tag of another
        // name then gives up instead of being taken for an element.
        at_ -= 2;
        endTag(container);
        return true;
    }

    // Keys and values in turn; the first occurrence of a key wins.
    Value dict(int depth) {
        Value d = Value::table();
        engine::Table& t = *d.rawTable();
        while (!closes("dict")) {
            // The key must follow its predecessor's value directly in this exact spelling; a value
            // without a key, or an odd number of elements, gives up here or in element.
            if (!take("<key>")) giveUp();
            std::string_view text = this->text("key", scratch_);
            if (text.empty()) giveUp();
            // The lookup and the key value must both come before the value is read, because text
            // may view scratch_, which reading the value can overwrite.
            bool fresh = t.getText(text).isNil();
            Value key = fresh ? keys_.shared(text) : Value();
            blanks();
            // The value of a repeated key is still read, to move past it and to find errors in it,
            // and is then dropped. addNew therefore only sees keys the lookup did not find.
            Value v = element(depth + 1);
            if (fresh) t.addNew(std::move(key), std::move(v));
        }
        return d;
    }

    Value array(int depth) {
        Value list = Value::table();
        engine::Table& t = *list.rawTable();
        while (!closes("array")) t.push(element(depth + 1));
        return list;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    std::string scratch_;  // text with entities expanded
    engine::keys::KeyCache& keys_ = engine::keys::cache();
};

// ---------------------------------------------------------- binary form

class BinaryReader {
public:
    // The reader keeps a view, so the data must outlive it. The leading "bplist00" has been
    // checked by parseAt and is not looked at again.
    explicit BinaryReader(std::string_view data) : d_(data) {}
    bool sharesTables = false;  // a container was reached a second time

    // Where reading stopped: the object last entered and its offset.
    std::string place() const {
        // No object has been entered yet, so the failure lies in the sizes, the table position or
        // an empty offset table.
        if (!reading_) return "in the trailer";
        return "in object " + std::to_string(reading_->first) + " at byte " + std::to_string(reading_->second);
    }

    Value run() {
        if (d_.size() < 32) throw PlistError("not a valid plist file.");
        // The last 32 bytes describe the rest: byte 6 is the width of an offset, byte 7 the width
        // of an object reference, and bytes 24 to 31 the position of the offset table.
        std::size_t trailer = d_.size() - 32;
        offsetSize_ = static_cast<unsigned char>(d_[trailer + 6]);
        refSize_ = static_cast<unsigned char>(d_[trailer + 7]);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            throw PlistError("Plist: bad offset or reference size");
        // The limit is given explicitly because the trailer lies beyond the offset table and
        // tableAt_ is not known yet.
        std::uint64_t table = be(trailer + 24, 8, d_.size());
        if (table > trailer) throw PlistError("Plist: offset table outside the file");
        tableAt_ = static_cast<std::size_t>(table);
        // The object count follows from the room between table and trailer. With 100 bytes, the
        // table at 60 and 2-byte offsets, it is (68 - 60) / 2 = 4. The width was checked to be at
        // least 1, so the division is defined.
        count_ = (trailer - tableAt_) / offsetSize_;
        objects_.resize(count_);
        Value top;
        try {
            // Reading starts at object 0 and goes depth first; objects it never refers to are not
            // read.
            top = object(0, 0);
        } catch (...) {
            // Containers may already refer to each other; empty them so that no cycle outlives the error.
            dropUnreached({});
            throw;
        }
        dropUnreached(top);
        return top;
    }

private:
    // Containers that the result does not reach (a value replaced by a later
    // duplicate key) are emptied, so that a cycle among them does not leak.
    void dropUnreached(const Value& top) {
        // Walks from the result and notes each table once, which also ends the walk on a cycle.
        // With a nil top nothing is reached, so every remembered table is emptied.
        std::unordered_set<const engine::Table*> reached;
        std::vector<Value> todo{top};
        while (!todo.empty()) {
            engine::TablePtr t = todo.back().asTable();
            todo.pop_back();
            if (!t || !reached.insert(t.get()).second) continue;
            // Following values alone is enough: this reader uses only strings and integer
            // positions as keys.
            for (auto& [k, v] : t->entries()) todo.push_back(v);
        }
        for (auto& o : objects_)
            if (o && o->isTable() && !reached.count(o->asTable().get())) o->asTable()->clear();
    }

    unsigned byte(std::size_t at) const {
        // Objects must lie before the offset table, so a read that reaches it counts as truncated.
        if (at >= tableAt_) throw PlistError("Plist: truncated object");
        return static_cast<unsigned char>(d_[at]);
    }

    // Big-endian unsigned of n bytes at `at`, all before `end` (objects end
    // where the offset table begins).
    std::uint64_t be(std::size_t at, std::size_t n) const { return be(at, n, tableAt_); }
    std::uint64_t be(std::size_t at, std::size_t n, std::size_t end) const {
        // The order matters: once at <= end is known, end - at cannot wrap, and the comparison
        // holds even for a huge n.
        if (at > end || n > end - at) throw PlistError("Plist: truncated object");
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(d_[at + i]);
        return v;
    }

    // A length coded in the marker's low bits, or in a following integer.
    std::uint64_t length(unsigned info, std::size_t& at) const {
        // The values 0 to 14 are the length itself; 15 says an integer object follows. After
        // marker 5F the bytes 10 14 mean one byte holding 0x14, so 20 characters. `at` is moved
        // past the length, to where the content begins.
        if (info != 15) return info;
        unsigned m = byte(at++);
        unsigned n = m & 15;
        if ((m >> 4) != 1 || n > 3) throw PlistError("Plist: bad length marker");
        std::uint64_t len = be(at, std::size_t{1} << n);
        at += std::size_t{1} << n;
        return len;
    }

    // Checks that `count` items of `size` bytes fit after `at`.
    void fits(std::size_t at, std::uint64_t count, std::size_t size) const {
        // Divides the room instead of multiplying the count, so a huge count from the file cannot
        // overflow and slip through. Callers run this before they loop over or copy the content.
        if (at > tableAt_ || count > (tableAt_ - at) / size) throw PlistError("Plist: truncated object");
    }

    // Returns the value of object k, reading it the first time and from objects_ afterwards. array
    // and dict call back into it for their elements with depth + 1.
    Value object(std::uint64_t k, int depth) {
        if (k >= count_) throw PlistError("Plist: object reference out of range");
        auto& memo = objects_[static_cast<std::size_t>(k)];
        // The memo is consulted before the depth limit, so a reference back to a container already
        // being read ends here instead of recursing. An object that is null also counts as read,
        // since the optional is set.
        if (memo) {
            if (memo->isTable()) sharesTables = true;
            return *memo;
        }
        if (depth > kMaxNesting) throw PlistError("Plist: objects nested too deeply");
        // k is below count_, so its entry lies inside the table; the limit is the start of the
        // trailer, as the default one would stop before the table.
        std::uint64_t off = be(tableAt_ + static_cast<std::size_t>(k) * offsetSize_, offsetSize_, d_.size() - 32);
        if (off >= tableAt_) throw PlistError("Plist: object offset outside the file");
        std::size_t at = static_cast<std::size_t>(off);
        // Set on entry and not restored on return, so an error a container raises after reading a
        // child, such as a key that is no string, is placed at that child.
        reading_ = {k, at};
        unsigned marker = byte(at++);
        // The high half of the marker is the kind, the low half a size or count: D2 is kind 13, a
        // dictionary, with 2 entries.
        unsigned kind = marker >> 4, info = marker & 15;
        switch (kind) {
            case 0:
                if (info == 0) return remember(k, Value());
                if (info == 8 || info == 9) return remember(k, Value(info == 9));
                throw PlistError("Plist: unknown header " + std::to_string(marker));
            case 1: return remember(k, integer(at, info));
            case 2: return remember(k, real(at, info));
            case 5: {
                std::uint64_t len = length(info, at);
                fits(at, len, 1);
                return remember(k, Value(std::string(d_.substr(at, static_cast<std::size_t>(len)))));
            }
            case 10: return array(k, at, info, depth);
            case 13: return dict(k, at, info, depth);
            default: throw PlistError("Object type was not supported yet.");
        }
    }

    // Stores the value under its object number and returns it. Containers are stored while still
    // empty and filled afterwards through the same table.
    Value remember(std::uint64_t k, Value v) {
        objects_[static_cast<std::size_t>(k)] = v;
        return v;
    }

    Value integer(std::size_t at, unsigned info) const {
        if (info > 3) throw PlistError("Plist: integer of unsupported size");
        std::size_t n = std::size_t{1} << info;
        std::uint64_t v = be(at, n);
        // Only the 8-byte form is signed. One byte FF reads as 255, while eight bytes FF read as
        // -1.
        if (n == 8) return Value(static_cast<long long>(std::bit_cast<std::int64_t>(v)));
        return Value(static_cast<long long>(v));
    }

    Value real(std::size_t at, unsigned info) const {
        if (info == 2) return Value(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(be(at, 4)))));
        if (info == 3) return Value(std::bit_cast<double>(be(at, 8)));
        throw PlistError("Plist: real of unsupported size");
    }

    std::uint64_t ref(std::size_t at) const { return be(at, refSize_); }

    Value array(std::uint64_t k, std::size_t at, unsigned info, int depth) {
        std::uint64_t n = length(info, at);
        fits(at, n, refSize_);
        // Must be remembered before any element is read: an element that refers back to this array
        // then finds the table, and sees what is filled in later.
        Value list = remember(k, Value::table());
        // Each element is set at its own position, counted from 1, so a null element does not
        // shift the ones after it.
        for (std::uint64_t i = 0; i < n; ++i)
            list.set(Value(static_cast<long long>(i + 1)), object(ref(at + i * refSize_), depth + 1));
        return list;
    }

    Value dict(std::uint64_t k, std::size_t at, unsigned info, int depth) {
        std::uint64_t n = length(info, at);
        fits(at, n, refSize_ * 2);
        Value d = remember(k, Value::table());
        // All key references come first, then all value references. With 3 entries, 1-byte
        // references and `at` 20, the keys are at 20 to 22 and the values at 23 to 25.
        std::size_t values = at + static_cast<std::size_t>(n) * refSize_;
        for (std::uint64_t i = 0; i < n; ++i) {
            Value key = object(ref(at + i * refSize_), depth + 1);
            if (!key.isString()) throw PlistError("Plist: key of dictionary is not string");
            // There is no lookup first, so a repeated key takes its last value here, whereas the
            // XML readers keep the first.
            d.set(key, object(ref(values + i * refSize_), depth + 1));
        }
        return d;
    }

    std::string_view d_;
    std::size_t offsetSize_ = 0, refSize_ = 0, tableAt_ = 0;
    std::uint64_t count_ = 0;
    std::vector<std::optional<Value>> objects_;
    std::optional<std::pair<std::uint64_t, std::size_t>> reading_;  // the object last entered, its offset
};

}  // namespace

namespace {
// `place`, when given, learns where a binary list failed (the XML reader's
// errors say their line and column themselves).
Value parseAt(std::string_view text, bool* sharesTables, std::string* place) {
    // Cleared before anything can fail, so the caller's flag is false after an error as well.
    if (sharesTables) *sharesTables = false;  // every XML element is a table of its own
    if (text.substr(0, 8) != "bplist00") {
        if (auto v = QuickXmlReader(text).run()) return std::move(*v);
        return parseXml(text);
    }
    // Not falling back to XML is deliberate in the control flow: once the first eight bytes match,
    // a failure is final and its place is reported.
    BinaryReader reader(text);
    try {
        Value v = reader.run();
        if (sharesTables) *sharesTables = reader.sharesTables;
        return v;
    } catch (const PlistError&) {
        if (place) *place = reader.place();
        throw;
    }
}
}  // namespace

Value parse(std::string_view text, bool* sharesTables) { return parseAt(text, sharesTables, nullptr); }

// Walks depth first with a stack of its own, so deep nesting does not use up the call stack. A
// table is Open while on the current path and Closed once all below it was visited; only meeting
// an Open one is a cycle. A table held twice side by side is Closed at the second meeting and not
// reported.
bool refersToItself(const Value& root) {
    enum class Mark { Open, Closed };
    struct Visit {
        engine::TablePtr table;
        std::vector<Value> next;  // keys and values still to enter
    };
    std::unordered_map<const engine::Table*, Mark> marks;
    std::vector<Visit> path;
    // True when v is a table on the current path: a cycle.
    auto enter = [&](const Value& v) {
        auto t = v.asTable();
        if (!t) return false;
        auto [it, fresh] = marks.try_emplace(t.get(), Mark::Open);
        if (!fresh) return it->second == Mark::Open;
        Visit visit{t, {}};
        for (auto& [k, val] : t->entries()) visit.next.push_back(k), visit.next.push_back(val);
        path.push_back(std::move(visit));
        return false;
    };
    if (enter(root)) return true;
    while (!path.empty()) {
        if (path.back().next.empty()) {
            marks[path.back().table.get()] = Mark::Closed;
            path.pop_back();
            continue;
        }
        // Taken out of the stack before entering it, because enter may grow path and so invalidate
        // references to its entries.
        Value child = std::move(path.back().next.back());
        path.back().next.pop_back();
        if (enter(child)) return true;
    }
    return false;
}

// Clears root and every table reachable from it through keys or values, which breaks all cycles
// among them. The caller's value is left as an empty table.
void emptyAll(const Value& root) {
    std::unordered_set<const engine::Table*> seen;
    std::vector<engine::TablePtr> all;
    std::vector<Value> todo{root};
    while (!todo.empty()) {
        Value v = std::move(todo.back());
        todo.pop_back();
        auto t = v.asTable();
        if (!t || !seen.insert(t.get()).second) continue;
        all.push_back(t);
        for (auto& [k, val] : t->entries()) todo.push_back(k), todo.push_back(val);
    }
    // Clearing waits until the walk is over; a table emptied earlier would hide those known only
    // through it.
    for (auto& t : all) t->clear();
}

// Uses the general reader alone: neither the quick reader nor the binary form is tried, so a
// binary list fails as XML.
Value parseXmlExactly(std::string_view text) { return parseXml(text); }

Value parseUri(std::string_view path, bool* sharesTables) {
    std::string abs = uri::absolute(path);
    std::string file = engine::resolveResourcePath(abs);
    // A failed read is reported with the absolute uri only, before any parsing.
    auto text = engine::files::read(file);
    if (!text) throw PlistError("Cannot open uri " + abs);
    // The error names the file (the copy read, when a downloaded one shadows
    // the packaged file) and where in it reading stopped.
    std::string name = file == abs ? abs : abs + " (" + file + ")";
    std::string place;
    try {
        return parseAt(*text, sharesTables, &place);
    } catch (const engine::xml::ParseError& e) {
        throw PlistError(name + " is damaged: " + e.what());
    } catch (const PlistError& e) {
        // place is filled only for binary lists, giving for example "... is damaged: Plist:
        // truncated object in object 3 at byte 40". For XML it stays empty and nothing is added.
        throw PlistError(name + " is damaged: " + e.what() + (place.empty() ? "" : " " + place));
    }
}

namespace {

// The text patterns of matchInts: "." and the classes %a %c %d %l %p %s %u %w %x
// (upper case for the complement), "%" before any other character for itself,
// sets "[...]", the repeats "*", "+", "-" and "?", captures "(...)", and the
// anchors "^" and "$".
class Pattern {
public:
    // Both strings are kept as views and the results view the text, so the text must outlive what
    // find returns.
    Pattern(std::string_view text, std::string_view pattern) : s_(text), p_(pattern) {}

    std::optional<std::vector<std::string_view>> find() {
        bool anchored = !p_.empty() && p_[0] == '^';
        std::size_t p0 = anchored ? 1 : 0;
        // Runs up to and including the end of the text, since a pattern such as "%d*" can match
        // nothing there. With "^" only the first position is tried.
        for (std::size_t start = 0; start <= s_.size(); ++start) {
            caps_.clear();
            std::size_t end = match(start, p0, 0);
            if (end != npos) {
                std::vector<std::string_view> out;
                // A pattern without captures yields the whole match as its single result.
                if (caps_.empty()) out.push_back(s_.substr(start, end - start));
                for (auto [at, len] : caps_) {
                    if (len < 0) malformed();  // a capture left open
                    out.push_back(s_.substr(at, static_cast<std::size_t>(len)));
                }
                return out;
            }
            if (anchored) break;
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t npos = std::string_view::npos;

    [[noreturn]] static void malformed() { throw PlistError("malformed pattern"); }

    static bool inClass(unsigned char c, char cl) {
        bool r;
        // The class letter is compared in lower case, and the capital form inverts the answer at
        // the end: %d takes a digit, %D anything else. Characters that name no class stand for
        // themselves, so "%." is a plain dot.
        switch (std::tolower(static_cast<unsigned char>(cl))) {
            case 'a': r = std::isalpha(c); break;
            case 'c': r = std::iscntrl(c); break;
            case 'd': r = std::isdigit(c); break;
            case 'l': r = std::islower(c); break;
            case 'p': r = std::ispunct(c); break;
            case 's': r = std::isspace(c); break;
            case 'u': r = std::isupper(c); break;
            case 'w': r = std::isalnum(c); break;
            case 'x': r = std::isxdigit(c); break;
            default: return static_cast<unsigned char>(cl) == c;
        }
        return std::isupper(static_cast<unsigned char>(cl)) ? !r : r;
    }

    // Returns the position just after the single item at p: one character, a "%" pair or a whole
    // set. A repeat sign, if there is one, stands there.
    std::size_t classEnd(std::size_t p) const {
        if (p >= p_.size()) malformed();
        char c = p_[p++];
        if (c == '%') {
            if (p >= p_.size()) malformed();
            return p + 1;
        }
        if (c == '[') {
            if (p < p_.size() && p_[p] == '^') ++p;
            // The first character of a set is taken before the test for "]", so "[]a]" is a set of
            // "]" and "a". Running off the pattern without a closing "]" is malformed.
            do {
                if (p >= p_.size()) malformed();
                char d = p_[p++];
                if (d == '%') {
                    if (p >= p_.size()) malformed();
                    ++p;
                }
            } while (p >= p_.size() || p_[p] != ']');
            return p + 1;
        }
        return p;
    }

    bool inSet(unsigned char c, std::size_t p, std::size_t ep) const {
        bool negate = p_[p + 1] == '^';
        std::size_t i = p + (negate ? 2 : 1);
        bool found = false;
        // ep - 1 is the closing "]". A range needs both ends before it, so in "[a-]" the "-" is an
        // ordinary character.
        while (i < ep - 1) {
            if (p_[i] == '%' && i + 1 < ep - 1) {
                if (inClass(c, p_[i + 1])) found = true;
                i += 2;
            } else if (i + 2 < ep - 1 && p_[i + 1] == '-') {
                if (static_cast<unsigned char>(p_[i]) <= c && c <= static_cast<unsigned char>(p_[i + 2])) found = true;
                i += 3;
            } else {
                if (static_cast<unsigned char>(p_[i]) == c) found = true;
                ++i;
            }
        }
        return negate ? !found : found;
    }

    bool single(std::size_t s, std::size_t p, std::size_t ep) const {
        // The end of the text matches no item, which lets the repeat loops probe one position too
        // far.
        if (s >= s_.size()) return false;
        auto c = static_cast<unsigned char>(s_[s]);
        switch (p_[p]) {
            case '.': return true;
            case '%': return inClass(c, p_[p + 1]);
            case '[': return inSet(c, p, ep);
            default: return static_cast<unsigned char>(p_[p]) == c;
        }
    }

    // Matches the pattern from p onwards at s and returns where the match ends, or npos. Captures
    // and repeats recurse for the whole remaining pattern, so a failure further on comes back to
    // them and another choice can be tried. Plain items only loop, so depth grows with captures
    // and repeats.
    std::size_t match(std::size_t s, std::size_t p, int depth) {
        if (depth > 200) throw PlistError("pattern too complex");
        while (p < p_.size()) {
            char c = p_[p];
            if (c == '(') {
                // A length of -1 marks a capture as open. On failure it is removed again, so an
                // abandoned attempt leaves no trace in caps_.
                caps_.push_back({s, -1});
                std::size_t r = match(s, p + 1, depth + 1);
                if (r == npos) caps_.pop_back();
                return r;
            }
            if (c == ')') {
                std::size_t l = caps_.size();
                while (l > 0 && caps_[l - 1].second != -1) --l;
                if (l == 0) malformed();
                // Closes the innermost open capture. If the rest fails it is opened again, since
                // an earlier repeat may try another length and pass here once more.
                caps_[l - 1].second = static_cast<long>(s - caps_[l - 1].first);
                std::size_t r = match(s, p + 1, depth + 1);
                if (r == npos) caps_[l - 1].second = -1;
                return r;
            }
            // "$" is an anchor only as the last character; elsewhere it is matched as itself.
            if (c == '$' && p + 1 == p_.size()) return s == s_.size() ? s : npos;
            std::size_t ep = classEnd(p);
            bool m = single(s, p, ep);
            char q = ep < p_.size() ? p_[ep] : '\0';
            if (q == '?') {
                // Tries with the character first; if the rest fails, the loop goes on as if the
                // item were absent.
                if (m) {
                    std::size_t r = match(s + 1, ep + 1, depth + 1);
                    if (r != npos) return r;
                }
                p = ep + 1;
                continue;
            }
            if (q == '+') return m ? longest(s + 1, p, ep, depth) : npos;
            if (q == '*') return longest(s, p, ep, depth);
            if (q == '-') {
                // Shortest first: the rest is tried before each further character is taken, so
                // ".-b" on "aabab" matches "aab".
                for (;;) {
                    std::size_t r = match(s, ep + 1, depth + 1);
                    if (r != npos) return r;
                    if (!single(s, p, ep)) return npos;
                    ++s;
                }
            }
            if (!m) return npos;
            ++s;
            p = ep;
        }
        return s;
    }

    // Takes as many characters as fit, then gives them back one at a time until the rest matches.
    // For "%d*5" on "1255" n is 4; with k = 4 the 5 is missing, with k = 3 it matches.
    std::size_t longest(std::size_t s, std::size_t p, std::size_t ep, int depth) {
        std::size_t n = 0;
        while (single(s + n, p, ep)) ++n;
        for (std::size_t k = n + 1; k-- > 0;) {
            std::size_t r = match(s + k, ep + 1, depth + 1);
            if (r != npos) return r;
        }
        return npos;
    }

    std::string_view s_, p_;
    std::vector<std::pair<std::size_t, long>> caps_;
};

}  // namespace

// Each capture, or the whole match if there are none, must be a number and is divided by scale:
// "(%d+),(%d+)" on "12,34" with scale 2 gives 6 and 17. No match gives an empty list, while an
// empty or non-numeric capture throws. Fractions and hexadecimal are accepted as well, as toNumber
// takes them.
std::vector<double> matchInts(std::string_view text, std::string_view pattern, double scale) {
    std::vector<double> out;
    auto caps = Pattern(text, pattern).find();
    if (!caps) return out;
    for (std::string_view c : *caps) {
        auto n = toNumber(std::string(c));
        if (!n) throw PlistError("matchInts: capture \"" + std::string(c) + "\" is not a number");
        out.push_back(n->asNumber() / scale);
    }
    return out;
}

}  // namespace velmora::plist
