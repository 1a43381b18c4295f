/*
 * Turns match events into lines of text and folds each byte into a running hash. A TraceLine
 * gathers the fields of one entry, and Trace::add() puts the step and draw counts before them and
 * ends the line.
 */
#include "scripts/core/trace.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velmora::match {

namespace {
constexpr std::uint64_t kPrime = 1099511628211ull;
}  // namespace

void Trace::feed(std::string_view bytes) {
    for (unsigned char c : bytes) {
        // The XOR comes before the multiplication, as FNV-1a requires; swapping them would change
        // every hash.
        hash_ ^= c;
        hash_ *= kPrime;
    }
    if (keep_) text_.append(bytes);
}

void Trace::add(std::uint64_t step, std::uint64_t draws, std::string_view fields) {
    if (!on_) return;
    // Two 64-bit numbers of up to 20 digits, two spaces and the terminator need 43 bytes at most.
    char head[48];
    int n = std::snprintf(head, sizeof head, "%llu %llu ", static_cast<unsigned long long>(step),
                          static_cast<unsigned long long>(draws));
    feed(std::string_view(head, static_cast<std::size_t>(n)));
    feed(fields);
    feed("\n");
    ++entries_;
}

void TraceLine::put(std::string_view s) {
    if (len_ && len_ < sizeof buf_) buf_[len_++] = ' ';
    // Takes only what still fits, so the view never exceeds the buffer.
    std::size_t n = std::min(s.size(), sizeof buf_ - len_);
    s.copy(buf_ + len_, n);
    len_ += n;
}

TraceLine& TraceLine::operator<<(std::string_view text) {
    put(text);
    return *this;
}

TraceLine& TraceLine::operator<<(std::int64_t n) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return *this;
}

TraceLine& TraceLine::operator<<(double d) {
    // Whole values read as whole numbers, so 30 and 30.0 trace alike.
    if (std::floor(d) == d && std::fabs(d) < 1e15) return *this << static_cast<std::int64_t>(d);
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%.17g", d);
    put(std::string_view(digits, static_cast<std::size_t>(n)));
    return *this;
}

}  // namespace velmora::match
