/*
 * Checks values against the exact whole-number range and walks into tables while remembering the
 * route taken. Each lookup builds a new Field from its parent's root, stored text and steps, and
 * path() joins these into words when a failure, or a route grown too deep, needs them. The
 * required reads test the kind and throw through fail; the optional ones return nothing for nil
 * and otherwise hand over to the required read, so both apply the same checks.
 */
#include "engine/Record.hpp"

#include <charconv>
#include <cmath>

#include "engine/NumberText.hpp"

namespace engine::record {

namespace {

constexpr std::size_t kShownTextBytes = 40;

// Control bytes below 0x20 become '?', and a text over 40 bytes loses its tail. If byte 40
// continues a UTF-8 character, n moves back to that character's first byte: a three-byte character
// starting at byte 39 is dropped whole, leaving 39 bytes.
std::string quoted(const std::string& s) {
    std::size_t n = std::min(s.size(), kShownTextBytes);
    // Cut at the start of a character, never inside one.
    while (n < s.size() && n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    std::string out = "\"";
    for (std::size_t i = 0; i < n; ++i) out += static_cast<unsigned char>(s[i]) < 0x20 ? '?' : s[i];
    return out + (n < s.size() ? "...\"" : "\"");
}

std::string wholeKind(std::int64_t min, std::int64_t max) {
    if (min == -kMaxWhole && max == kMaxWhole) return "a whole number";
    return "a whole number from " + numberText(min) + " to " + numberText(max);
}

}  // namespace

bool isExactWhole(double d) {
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= static_cast<double>(kMaxWhole);
}

Value numberValue(double d) {
    // The range check is what makes this cast well defined. Negative zero passes it too and
    // becomes the integer 0.
    if (isExactWhole(d)) return Value(static_cast<long long>(d));
    return Value(d);
}

std::optional<std::int64_t> wholeOf(const Value& v) {
    if (v.isInteger()) {
        std::int64_t n = v.asInt();
        // 2^53 itself is refused: as a real, 2^53 + 1 rounds to it, so the two could not be told
        // apart.
        if (n < -kMaxWhole || n > kMaxWhole) return std::nullopt;
        return n;
    }
    if (v.isReal() && isExactWhole(v.asNumber())) return static_cast<std::int64_t>(v.asNumber());
    return std::nullopt;
}

std::optional<std::int64_t> wholeOfText(std::string_view text) {
    std::int64_t n = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, n);
    // The p != end test refuses leftovers: from_chars reads 12 from "12a" and 1 from "1.5", yet
    // both give nothing. A leading plus or space already fails inside from_chars.
    if (text.empty() || ec != std::errc() || p != end || n < -kMaxWhole || n > kMaxWhole) return std::nullopt;
    return n;
}

// The base is initialised first, so the message is built from both texts before they are moved
// into the members.
Error::Error(std::string path, std::string problem)
    : std::runtime_error(path.empty() ? problem : path + ": " + problem),
      path_(std::move(path)),
      problem_(std::move(problem)) {}

std::optional<std::int64_t> wholeOrDigits(const Value& v) {
    return v.isString() ? wholeOfText(v.asString()) : wholeOf(v);
}

std::string describe(const Value& v) {
    switch (v.type()) {
        case Value::Type::Nil: return "nothing";
        case Value::Type::Boolean: return v.asBool() ? "true" : "false";
        case Value::Type::Integer:
        case Value::Type::Real: return numberText(v);
        case Value::Type::String: return quoted(v.asString());
        case Value::Type::Table: return "a table";
        case Value::Type::Function: return "a function";
        case Value::Type::Object: return "an object";
    }
    return "nothing";
}

// ---- paths ----

Field::Field(Value value, std::string_view name) : value_(std::move(value)), root_(name) {}

Field Field::step(Value value, Step s) const {
    Field f;
    f.value_ = std::move(value);
    f.root_ = root_;
    f.deep_ = deep_;
    f.steps_ = steps_;
    f.count_ = count_;
    // With steps a to f stored, adding g turns those six into the text "a.b.c.d.e.f" and leaves g
    // as the only step. Text saved earlier is folded in as well, because path() puts it in front.
    if (f.count_ == kSteps) {
        // Keep the start of a deep path as text, so a field never refers to the one it came from.
        Field start = *this;
        // The new field carries root_ itself, so leaving it in this text would print the root
        // twice.
        start.root_ = {};
        f.deep_ = std::make_shared<const std::string>(start.path());
        f.count_ = 0;
    }
    f.steps_[f.count_++] = s;
    return f;
}

Field Field::operator[](std::string_view key) const {
    // A null text marks a number step, so a key view without data gets "" to remain a text step.
    return step(value_.get(Value(key)), Step{key.data() ? key.data() : "", static_cast<std::int64_t>(key.size())});
}

Field Field::at(std::int64_t key) const { return step(value_.get(Value(key)), Step{nullptr, key}); }

Field Field::child(const Value& key) const {
    if (key.isString()) return (*this)[std::string_view(key.asString())];
    if (key.isInteger()) return at(key.asInt());
    fail("expected texts or whole numbers as keys, got " + describe(key));
}

std::string Field::path() const {
    std::string out(root_);
    // Stored text that begins with a number step takes no dot: root "r" and "[3].lv" join as
    // "r[3].lv".
    if (deep_) out += (out.empty() || deep_->empty() || deep_->front() == '[' ? "" : ".") + *deep_;
    for (std::size_t i = 0; i < count_; ++i) {
        const Step& s = steps_[i];
        if (s.text) {
            if (!out.empty()) out += '.';
            out.append(s.text, static_cast<std::size_t>(s.n));
        } else {
            out += "[" + numberText(s.n) + "]";
        }
    }
    return out;
}

void Field::fail(std::string_view problem) const { throw Error(path(), std::string(problem)); }

// ---- reads ----

std::int64_t Field::whole(std::int64_t min, std::int64_t max) const {
    // Clamping comes before the message is made, so limits wider than the exact range are reported
    // as plain "a whole number".
    min = std::max(min, -kMaxWhole);
    max = std::min(max, kMaxWhole);
    auto n = wholeOf(value_);
    if (!n || *n < min || *n > max) fail("expected " + wholeKind(min, max) + ", got " + describe(value_));
    return *n;
}

double Field::real() const {
    if (!value_.isNumber() || !std::isfinite(value_.asNumber()))
        fail("expected a finite number, got " + describe(value_));
    return value_.asNumber();
}

const std::string& Field::text() const {
    if (!value_.isString()) fail("expected a text, got " + describe(value_));
    return value_.asString();
}

bool Field::boolean() const {
    if (!value_.isBool()) fail("expected true or false, got " + describe(value_));
    return value_.asBool();
}

Value Field::table() const {
    if (!value_.isTable()) fail("expected a table, got " + describe(value_));
    return value_;
}

std::optional<std::int64_t> Field::optWhole(std::int64_t min, std::int64_t max) const {
    // Only nil counts as absent; a present value outside min and max still throws.
    if (!present()) return std::nullopt;
    return whole(min, max);
}

std::optional<double> Field::optReal() const {
    if (!present()) return std::nullopt;
    return real();
}

std::optional<std::string> Field::optText() const {
    if (!present()) return std::nullopt;
    return text();
}

std::optional<bool> Field::optBoolean() const {
    if (!present()) return std::nullopt;
    return boolean();
}

std::optional<Value> Field::optTable() const {
    if (!present()) return std::nullopt;
    return table();
}

}  // namespace engine::record
