#pragma once

// The main of benchmarks that compare two loops: runs every benchmark with random interleaving
// (the loops take turns, so load from elsewhere on a shared machine hits both alike; flags given on
// the command line come later and win), then prints the ratio of the medians of each pair.
// The compared benchmarks need repetitions for their medians.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace tessarin::bench {

struct Ratio {
    const char* label;        // "median ratio " + label + ": " + the ratio
    const char* numerator;    // benchmark function names
    const char* denominator;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

inline int run_with_ratios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& r : ratios) {
        const auto num = reporter.medians.find(r.numerator);
        const auto den = reporter.medians.find(r.denominator);
        if (num != reporter.medians.end() && den != reporter.medians.end())
            std::printf("median ratio %s: %.3f\n", r.label, num->second / den->second);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace tessarin::bench
