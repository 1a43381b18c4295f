// The benchmark program: Google Benchmark's console output, then the ratios
// the benchmark files registered, from the medians when the run repeats
// (--benchmark_repetitions=N) and from the single runs otherwise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "Ratios.hpp"

namespace bench {

std::vector<Ratio>& ratios() {
    static std::vector<Ratio> all;
    return all;
}

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            double rate = rateOf(r);
            if (rate <= 0) continue;
            std::string name = r.run_name.function_name;  // without "/repeats:N" and the like
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") medians_[name] = rate;
            } else {
                singles_[name] = rate;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const Ratio& q : ratios()) {
            double a = rate(q.numerator), b = rate(q.denominator);
            if (a <= 0 || b <= 0) continue;
            if (!header) std::printf("\nRatios (median rates when repeated):\n");
            header = true;
            std::printf("  %-52s %6.2fx", q.label.c_str(), a / b);
            if (q.goal > 0) std::printf("   goal >= %.2fx %s", q.goal, a / b >= q.goal ? "met" : "NOT met");
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    // Bytes per second when the benchmark counts bytes, else iterations per second.
    static double rateOf(const Run& r) {
        auto it = r.counters.find("bytes_per_second");
        if (it != r.counters.end()) return it->second.value;
        double t = r.GetAdjustedRealTime();  // in the benchmark's time unit
        return t > 0 ? 1.0 / t : 0;
    }

    double rate(const std::string& name) const {
        if (auto it = medians_.find(name); it != medians_.end()) return it->second;
        if (auto it = singles_.find(name); it != singles_.end()) return it->second;
        return 0;
    }

    std::map<std::string, double> medians_, singles_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
