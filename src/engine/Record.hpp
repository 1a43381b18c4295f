#pragma once
// The one checked way from outside data (server replies, data tables, local
// files) to typed records. A Field is a value with the path it was reached
// by; its reads check the kind and range and throw record::Error naming that
// path ("retval.cards[3].lv: expected a whole number, got \"x\""). A record
// is read field by field into a typed struct, so the first bad field ends the
// read and the caller gets the whole record or nothing.
//
//     Card readCard(const record::Field& f) {
//         return {.id = f["id"].whole(), .lv = f["lv"].whole<int>(), .name = f["name"].text(),
//                 .skills = f["skills"].optList([](const record::Field& s) { return s.whole(); })};
//     }
//     auto cards = record::read(reply, "", [](const record::Field& r) { return r["retval"]["cards"].list(readCard); });

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Value.hpp"

namespace engine::record {

// Whole numbers are read in the range where every one of them is exact both
// as an integer and as a real (2^53 - 1 either way), so a number means the
// same however the server or a table wrote it.
inline constexpr std::int64_t kMaxWhole = 9'007'199'254'740'991;

// Whether `d` is a whole number within the exact range.
bool isExactWhole(double d);
// A computed number as a value: an integer when it is whole in the exact
// range (as the server writes its numbers), else a real.
Value numberValue(double d);
// A whole number in the exact range: an integer, or a real without a
// fraction; nothing for anything else. The check the reads below make.
std::optional<std::int64_t> wholeOf(const Value& v);
// The same written out in decimal digits ("433", "-7"), as ids and table
// keys often arrive; nothing for any other text.
std::optional<std::int64_t> wholeOfText(std::string_view text);
// Either of the two: ids and table keys arrive as numbers or as their digits.
std::optional<std::int64_t> wholeOrDigits(const Value& v);

class Error : public std::runtime_error {
public:
    Error(std::string path, std::string problem);
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::string path_, problem_;
};

// How a value reads in an error: nothing, true, 5, "x" (cut short), a table.
std::string describe(const Value& v);

// The integer types a whole number is read into.
template <class T>
concept WholeType = std::integral<T> && !std::same_as<T, bool>;

class Field {
public:
    // A root; `name` (kept as a view, so a literal or a text that outlives
    // the reads) starts every path below it and may be empty.
    explicit Field(Value value, std::string_view name = {});

    // The entry at a key: a text key adds ".key" to the path, a number "[n]"
    // (list entries count from 1, as in the table). Keys are kept as views.
    Field operator[](std::string_view key) const;
    Field operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    template <std::integral I>
    Field operator[](I key) const {
        return at(static_cast<std::int64_t>(key));
    }

    const Value& value() const { return value_; }
    bool present() const { return !value_.isNil(); }
    std::string path() const;
    [[noreturn]] void fail(std::string_view problem) const;

    // Required reads: an absent value fails like one of the wrong kind.
    // A whole number is an integer or a real without a fraction, in the
    // exact range, and within T's range or [min, max].
    template <WholeType T = std::int64_t>
    T whole() const {
        return static_cast<T>(whole(lowest<T>(), highest<T>()));
    }
    std::int64_t whole(std::int64_t min, std::int64_t max) const;
    double real() const;  // any finite number
    const std::string& text() const;
    bool boolean() const;
    Value table() const;

    // Optional reads: absent (nil) gives nothing; present but wrong still fails.
    template <WholeType T = std::int64_t>
    std::optional<T> optWhole() const {
        if (!present()) return std::nullopt;
        return whole<T>();
    }
    std::optional<std::int64_t> optWhole(std::int64_t min, std::int64_t max) const;
    std::optional<double> optReal() const;
    std::optional<std::string> optText() const;
    std::optional<bool> optBoolean() const;
    std::optional<Value> optTable() const;

    // A typed record made by `read` from this field's table.
    template <class F>
    auto record(F&& read) const -> std::invoke_result_t<F&, const Field&> {
        table();
        return read(*this);
    }
    template <class F>
    auto optRecord(F&& read) const -> std::optional<std::invoke_result_t<F&, const Field&>> {
        if (!present()) return std::nullopt;
        return record(read);
    }
    // The list part (entries 1..n) of this field's table, each entry made by `read`.
    template <class F>
    auto list(F&& read) const -> std::vector<std::invoke_result_t<F&, const Field&>> {
        Value t = table();
        std::vector<std::invoke_result_t<F&, const Field&>> out;
        std::size_t n = t.length();
        out.reserve(n);
        for (std::size_t i = 1; i <= n; ++i) out.push_back(read((*this)[static_cast<std::int64_t>(i)]));
        return out;
    }
    // An absent list reads as empty.
    template <class F>
    auto optList(F&& read) const -> std::vector<std::invoke_result_t<F&, const Field&>> {
        if (!present()) return {};
        return list(read);
    }
    // Every entry of this field's table (list part first, then the rest in
    // its order): fn(key, field). Keys that are neither texts nor numbers fail.
    template <class F>
    void each(F&& fn) const {
        Value t = table();
        for (const auto& [k, v] : t.asTable()->entries()) {
            Field f = child(k);
            fn(k, f);
        }
    }

private:
    struct Step {
        const char* text = nullptr;  // a text key of n bytes; none: the number key n
        std::int64_t n = 0;
    };
    static constexpr std::size_t kSteps = 6;  // kept inline; deeper paths keep their start as text

    Field() = default;
    Field at(std::int64_t key) const;
    Field child(const Value& key) const;
    Field step(Value value, Step s) const;

    template <class T>
    static constexpr std::int64_t lowest() {
        if constexpr (std::is_signed_v<T>)
            return std::max<std::int64_t>(std::numeric_limits<T>::min(), -kMaxWhole);
        else
            return 0;
    }
    template <class T>
    static constexpr std::int64_t highest() {
        if constexpr (sizeof(T) >= sizeof(std::int64_t))
            return kMaxWhole;
        else
            return std::min<std::int64_t>(static_cast<std::int64_t>(std::numeric_limits<T>::max()), kMaxWhole);
    }

    Value value_;
    std::string_view root_;
    std::shared_ptr<const std::string> deep_;  // steps beyond kSteps, as path text
    std::array<Step, kSteps> steps_{};
    std::size_t count_ = 0;
};

// Reads `value` as a typed record with `read` (see Field::record); the paths
// of its errors start with `root`.
template <class F>
auto read(const Value& value, std::string_view root, F&& readRecord) {
    return Field(value, root).record(readRecord);
}

}  // namespace engine::record
