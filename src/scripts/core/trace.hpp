#pragma once
// The trace of a match: what happened, one entry a line, hashed as it goes so
// that two runs can be compared by one number.
//
// Canonical text form, which the hash is taken over:
//   <step> <draws> <kind> <field> <field> ...\n
// step: fixed steps begun so far; draws: generator draws made so far; kind
// and fields separated by one space. Whole numbers are written in plain
// decimal, other reals with 17 significant digits ("%.17g"), texts as they
// stand. The kinds:
//   role <team> <position> <state>        a footballer entered a state (team: 1 the player's, 2 the opponent's)
//   ball <state>                          the ball entered a state
//   pass <team> <position> <target> <ground|high> <aim x> <aim y>
//   shot <team> <position> <R> <D> <steer> <roll> <on target 0|1>     steer: goal, miss or roll
//   strike <team> <position> <aim x> <aim y> <goal roll or -> <goal 0|1>
//   skill <team> <position> <cut-in>      a skill shot
//   goal <side> <team> <scorer> <cause> <score side 1> <score side 2>
//   restart <kind> <side> ...             goalkick, cornerkick, throwin, freekick, kickoff
//   half 2 / end <goals side 1> <goals side 2>
// The hash is the 64-bit FNV-1a of the whole text.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::match {

class Trace {
public:
    static constexpr std::uint64_t kEmptyHash = 14695981039346656037ull;

    bool on() const { return on_; }
    void setOn(bool on) { on_ = on; }
    // Also keeps the text, for tests that read it.
    void keepText(bool keep) { keep_ = keep; }

    // One entry: the step and draw count, then the fields as they stand.
    void add(std::uint64_t step, std::uint64_t draws, std::string_view fields);

    std::uint64_t hash() const { return hash_; }
    std::uint64_t entries() const { return entries_; }
    const std::string& text() const { return text_; }

private:
    void feed(std::string_view bytes);

    bool on_ = true;
    bool keep_ = false;
    std::uint64_t hash_ = kEmptyHash;
    std::uint64_t entries_ = 0;
    std::string text_;
};

// Builds the fields of one entry in a fixed buffer, written as the canonical
// form says.
class TraceLine {
public:
    TraceLine& operator<<(std::string_view text);
    TraceLine& operator<<(const char* text) { return *this << std::string_view(text); }
    TraceLine& operator<<(const std::string& text) { return *this << std::string_view(text); }
    TraceLine& operator<<(std::int64_t n);
    TraceLine& operator<<(int n) { return *this << static_cast<std::int64_t>(n); }
    TraceLine& operator<<(std::uint64_t n) { return *this << static_cast<std::int64_t>(n); }
    TraceLine& operator<<(double d);
    std::string_view view() const { return {buf_, len_}; }

private:
    void put(std::string_view s);
    char buf_[256];
    std::size_t len_ = 0;
};

}  // namespace velmora::match
