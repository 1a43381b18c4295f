#pragma once
// What is printed after a run, registered from the benchmark files at
// start-up: ratios, the median (or the only) rate of one benchmark over
// another's, e.g. our decoder over RapidJSON's DOM on the same corpus; and
// budgets, a benchmark's time per iteration (or one of its counters, in
// milliseconds) beside the most it may take, e.g. a screen's opening beside
// one frame.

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

struct Budget {
    std::string benchmark;  // as printed without aggregate suffix
    double ms;
    std::string counter;  // none: the time per iteration
};

std::vector<Budget>& budgets();

// One frame at 60 frames a second: what a screen's opening may take.
constexpr double kFrameMs = 16;

inline bool addBudget(std::string benchmark, double ms = kFrameMs, std::string counter = "") {
    budgets().push_back({std::move(benchmark), ms, std::move(counter)});
    return true;
}

}  // namespace bench
