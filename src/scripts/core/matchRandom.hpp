#pragma once
// The match's one random generator. Every draw of a match goes through it and
// is counted, so a trace can say how many draws each decision came after and
// two runs that part ways show where. Nothing outside the match draws from it.

#include <cstdint>

#include "engine/Random.hpp"

namespace velmora::match {

class MatchRandom {
public:
    explicit MatchRandom(std::uint64_t seed = 5) : gen_(seed) {}

    void setSeed(std::uint64_t seed) {
        gen_.setSeed(seed);
        draws_ = 0;
    }
    std::uint64_t seed() const { return gen_.seed(); }
    std::uint64_t draws() const { return draws_; }

    // A whole number from lo to hi, both included.
    std::int64_t whole(std::int64_t lo, std::int64_t hi) {
        ++draws_;
        return gen_.range(lo, hi);
    }
    // A chance roll's draw: a whole number from 0 to 100, divided by 100.
    double roll() { return static_cast<double>(whole(0, 100)) / 100; }
    // A fraction in [0, 1).
    double fraction() {
        ++draws_;
        return gen_.real();
    }
    // A real between lo and hi.
    double between(double lo, double hi) { return lo + fraction() * (hi - lo); }

private:
    engine::Random gen_;
    std::uint64_t draws_ = 0;
};

}  // namespace velmora::match
