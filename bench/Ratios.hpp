#pragma once
// Ratios printed after a run: the median (or the only) rate of one
// benchmark over another's, e.g. our decoder over RapidJSON's DOM on the
// same corpus. Registered from the benchmark files at start-up.

#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string label;
    std::string numerator, denominator;  // benchmark names, as printed without aggregate suffix
    double goal = 0;                     // printed beside the ratio when set
};

std::vector<Ratio>& ratios();

inline bool addRatio(std::string label, std::string numerator, std::string denominator, double goal = 0) {
    ratios().push_back({std::move(label), std::move(numerator), std::move(denominator), goal});
    return true;
}

}  // namespace bench
