// A console reporter that also keeps each benchmark's real time per iteration, by function name, so
// that a benchmark program can print its ratios against a baseline run in the same process, and the
// run of a program's benchmarks through it.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class cTimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        }
    }
    std::map<std::string, double> seconds;
};

// Runs the benchmarks the command line selects; the seconds per iteration of each, by function name.
inline std::map<std::string, double> RunTimedBenchmarks(int* argc, char** argv)
{
    benchmark::Initialize(argc, argv);
    cTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.seconds;
}
