#pragma once
// Portable random numbers: the same seed gives the same draws with any
// standard library, because no standard distribution is used.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 5) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint64_t next64() { return gen_(); }
    // Uniform real in [0, 1).
    double real();
    // Uniform integer in [lo, hi]; lo when hi < lo.
    std::int64_t range(std::int64_t lo, std::int64_t hi);

private:
    std::mt19937_64 gen_;  // its output sequence is fixed by the standard
    std::uint64_t seed_ = 0;
};

}  // namespace engine
