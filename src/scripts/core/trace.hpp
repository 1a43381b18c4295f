#pragma once
// The trace of a match: what happened, one entry a line, hashed as it goes so
// that two runs can be compared by one number.
//
// Canonical text form, which the hash is taken over:
//   <step> <draws> <kind> <field> <field> ...\n
// step: fixed steps begun so far; draws: generator draws made so far; kind
// and fields separated by one space. Numbers of whole value are written in plain
// decimal, other reals with 17 significant digits ("%.17g"), texts as they
// stand. Team 1 is the player's team, 2 the opponent's; a side is where a
// team stands now. The kinds:
//   seed <seed> result <player's> <opponent's>        the fixed result
//   role <team> <position> <state>                    a footballer entered a state
//   ball <state>                                      the ball entered another state
//   pass <team> <position> <target> <ground|high> <aim x> <aim y>
//   shot <team> <position> <R> <D> <goal|miss|roll> <shootRight draw> <on target 0|1>
//   strike <team> <position> <aim x> <aim y> <goal draw, or - when none> <goal 0|1>
//   skill <team> <position> <cut-in>                  a skill shot
//   prompt <skill> / prompt tapped / prompt timedout  the skill button
//   goal <side> <team> <scorer> <cause> <goals of side 1 and 2 before it>
//        cause: steered, rolled, unsaved (a shot decided as no goal), skill, noshot
//   restart kickoff <side> | goalkick <taking side> | cornerkick <taking side> <layout>
//           | throwin <taking side> <x> <y> | freekick <taking side> <set piece>
//   half 2
//   end <goals of side 1> <goals of side 2>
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
