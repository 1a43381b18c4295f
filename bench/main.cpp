// The benchmark program: Google Benchmark's own reporters, chosen by
// --benchmark_format and --benchmark_out_format as the library documents
// them, and after the report the ratios and budgets the benchmark files
// registered, from the medians when the run repeats (--benchmark_repetitions=N)
// and from the single runs otherwise: after the console table, as the members
// "ratios" and "budgets" of a JSON report, and on the error stream beside a
// CSV one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Ratios.hpp"

namespace bench {

std::vector<Ratio>& ratios() {
    static std::vector<Ratio> all;
    return all;
}

std::vector<Budget>& budgets() {
    static std::vector<Budget> all;
    return all;
}

namespace {

using benchmark::BenchmarkReporter;

enum class Format { Console, Json, Csv };

std::optional<Format> formatNamed(const std::string& name) {
    if (name == "console") return Format::Console;
    if (name == "json") return Format::Json;
    if (name == "csv") return Format::Csv;
    return std::nullopt;
}

std::string jsonText(const std::string& s) {
    std::ostringstream out;
    out << '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c < 0x20)
            out << "\\u" << std::hex << std::setw(4) << std::setfill('0') << int(c) << std::dec;
        else
            out << c;
    }
    out << '"';
    return out.str();
}

// Figures by benchmark name: the medians of repeated runs, else the single runs.
class Figures {
public:
    void add(const std::vector<BenchmarkReporter::Run>& runs) {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            bool aggregate = r.run_type == BenchmarkReporter::Run::RT_Aggregate;
            if (aggregate && r.aggregate_name != "median") continue;
            Figure& f = (aggregate ? medians_ : singles_)[r.run_name.function_name];  // without "/repeats:N"
            f.rate = rateOf(r);
            f.ms = r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            for (const auto& [name, counter] : r.counters) f.counters[name] = counter.value;
        }
    }
    // Bytes per second when the benchmark counts bytes, else iterations per second; 0 when it did not run.
    double rate(const std::string& name) const {
        const Figure* f = find(name);
        return f ? f->rate : 0;
    }
    // Milliseconds per iteration, or the counter's value; none when it did not run.
    std::optional<double> ms(const std::string& name, const std::string& counter) const {
        const Figure* f = find(name);
        if (!f) return std::nullopt;
        if (counter.empty()) return f->ms;
        auto it = f->counters.find(counter);
        if (it == f->counters.end()) return std::nullopt;
        return it->second;
    }

private:
    struct Figure {
        double rate = 0, ms = 0;
        std::map<std::string, double> counters;
    };
    const Figure* find(const std::string& name) const {
        if (auto it = medians_.find(name); it != medians_.end()) return &it->second;
        if (auto it = singles_.find(name); it != singles_.end()) return &it->second;
        return nullptr;
    }
    static double rateOf(const BenchmarkReporter::Run& r) {
        auto it = r.counters.find("bytes_per_second");
        if (it != r.counters.end()) return it->second.value;
        double t = r.GetAdjustedRealTime();  // in the benchmark's time unit
        return t > 0 ? 1.0 / t : 0;
    }
    std::map<std::string, Figure> medians_, singles_;
};

// What a run measured of the registered ratios and budgets.
struct Summary {
    struct OfRatio {
        const Ratio* ratio;
        double value;
        bool met() const { return value >= ratio->goal; }
    };
    struct OfBudget {
        const Budget* budget;
        double ms;
        bool met() const { return ms <= budget->ms; }
    };
    std::vector<OfRatio> ratios;
    std::vector<OfBudget> budgets;

    explicit Summary(const Figures& figures) {
        for (const Ratio& q : bench::ratios()) {
            double a = figures.rate(q.numerator), b = figures.rate(q.denominator);
            if (a > 0 && b > 0) ratios.push_back({&q, a / b});
        }
        for (const Budget& b : bench::budgets())
            if (auto ms = figures.ms(b.benchmark, b.counter)) budgets.push_back({&b, *ms});
    }

    void printText(std::ostream& out) const {
        char line[300];
        if (!ratios.empty()) out << "\nRatios (median rates when repeated):\n";
        for (const auto& m : ratios) {
            std::snprintf(line, sizeof line, "  %-52s %6.2fx", m.ratio->label.c_str(), m.value);
            out << line;
            if (m.ratio->goal > 0) {
                std::snprintf(line, sizeof line, "   goal >= %.2fx %s", m.ratio->goal, m.met() ? "met" : "NOT met");
                out << line;
            }
            out << '\n';
        }
        if (!budgets.empty()) out << "\nBudgets (medians when repeated):\n";
        for (const auto& m : budgets) {
            const Budget& b = *m.budget;
            std::string name = b.benchmark + (b.counter.empty() ? "" : " (" + b.counter + ")");
            std::snprintf(line, sizeof line, "  %-60s %8.2f ms   budget %g ms %s\n", name.c_str(), m.ms, b.ms,
                          m.met() ? "met" : "NOT met");
            out << line;
        }
        out.flush();
    }

    std::string jsonMembers() const {
        std::ostringstream out;
        out << std::setprecision(6) << "  \"ratios\": [";
        for (std::size_t i = 0; i < ratios.size(); ++i) {
            const Ratio& q = *ratios[i].ratio;
            out << (i ? ",\n" : "\n") << "    {\"label\": " << jsonText(q.label)
                << ", \"numerator\": " << jsonText(q.numerator) << ", \"denominator\": " << jsonText(q.denominator)
                << ", \"ratio\": " << ratios[i].value;
            if (q.goal > 0) out << ", \"goal\": " << q.goal << ", \"met\": " << (ratios[i].met() ? "true" : "false");
            out << "}";
        }
        out << (ratios.empty() ? "],\n" : "\n  ],\n") << "  \"budgets\": [";
        for (std::size_t i = 0; i < budgets.size(); ++i) {
            const Budget& b = *budgets[i].budget;
            out << (i ? ",\n" : "\n") << "    {\"name\": " << jsonText(b.benchmark)
                << ", \"figure\": " << jsonText(b.counter.empty() ? "time per iteration" : b.counter)
                << ", \"ms\": " << budgets[i].ms << ", \"budget ms\": " << b.ms
                << ", \"met\": " << (budgets[i].met() ? "true" : "false") << "}";
        }
        out << (budgets.empty() ? "]\n" : "\n  ]\n");
        return out.str();
    }
};

// One of the library's reporters, fed everything, and the ratios and budgets
// at the end. A JSON report's closing brace is held back until they are
// known, so that they become its last members; everything before it goes out
// as it comes.
class WithSummary : public BenchmarkReporter {
public:
    WithSummary(std::unique_ptr<BenchmarkReporter> inner, Format format) : inner_(std::move(inner)), format_(format) {}

    bool ReportContext(const Context& context) override {
        // The library gives this reporter its streams before the first report.
        inner_->SetOutputStream(format_ == Format::Json ? &held_ : &GetOutputStream());
        inner_->SetErrorStream(&GetErrorStream());
        bool go = inner_->ReportContext(context);
        pass();
        return go;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        inner_->ReportRuns(runs);
        figures_.add(runs);
        pass();
    }
    void Finalize() override {
        inner_->Finalize();
        Summary summary(figures_);
        if (format_ == Format::Console) summary.printText(GetOutputStream());
        if (format_ == Format::Csv) summary.printText(GetErrorStream());
        if (format_ != Format::Json) return;
        std::string tail = held_.str();
        auto brace = tail.rfind('}');
        if (brace == std::string::npos) {
            GetOutputStream() << tail;
            return;
        }
        auto end = tail.find_last_not_of(" \n", brace - 1);
        GetOutputStream() << tail.substr(0, end + 1) << ",\n" << summary.jsonMembers() << tail.substr(brace);
        GetOutputStream().flush();
    }

private:
    // Everything of a JSON report but what may still be its end.
    void pass() {
        if (format_ != Format::Json) return;
        GetOutputStream() << held_.str();
        GetOutputStream().flush();
        held_.str("");
    }

    std::unique_ptr<BenchmarkReporter> inner_;
    Format format_;
    std::ostringstream held_;
    Figures figures_;
};

// A file report's reporter, as the library makes it (CSV is left to the library, which deprecates it).
std::unique_ptr<BenchmarkReporter> fileReporterFor(Format f) {
    if (f == Format::Json) return std::make_unique<benchmark::JSONReporter>();
    return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
}

// A flag's value as the library reads it: the last --name=value given, else
// the environment's NAME, else the default.
std::string flagValue(int argc, char** argv, const char* name, const char* env, const char* fallback) {
    std::string prefix = std::string("--") + name + "=", value;
    bool given = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) value = argv[i] + prefix.size(), given = true;
    if (given) return value;
    const char* e = std::getenv(env);
    return e ? e : fallback;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    // Read before Initialize, which takes the library's flags out of argv.
    std::string out = bench::flagValue(argc, argv, "benchmark_out", "BENCHMARK_OUT", "");
    auto outFormat =
        bench::formatNamed(bench::flagValue(argc, argv, "benchmark_out_format", "BENCHMARK_OUT_FORMAT", "json"));
    std::string format = bench::flagValue(argc, argv, "benchmark_format", "BENCHMARK_FORMAT", "console");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The display reporter the library would make (format, colour, tabular counters), with the summary.
    auto displayFormat = bench::formatNamed(format);
    bench::WithSummary display(std::unique_ptr<benchmark::BenchmarkReporter>(benchmark::CreateDefaultDisplayReporter()),
                               displayFormat.value_or(bench::Format::Console));
    // A console or JSON file report gets them too; for CSV or a name it does
    // not know the library makes its own file reporter (and refuses a bad name).
    std::unique_ptr<bench::WithSummary> file;
    if (!out.empty() && outFormat && *outFormat != bench::Format::Csv)
        file = std::make_unique<bench::WithSummary>(bench::fileReporterFor(*outFormat), *outFormat);
    benchmark::RunSpecifiedBenchmarks(&display, file.get());
    benchmark::Shutdown();
    return 0;
}
