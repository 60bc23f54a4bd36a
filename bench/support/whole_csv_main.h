// The main of a benchmark binary whose CSV output holds every run: the
// library's CSV reporter takes its columns from the first family reported
// and stops at a later run with a counter it has no column for, so the runs
// are gathered first and written at the end under the union of their
// counters (a run without a counter leaves its cell empty).
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

class CWholeCsvReporter : public benchmark::CSVReporter {
public:
    void ReportRuns(const std::vector<Run> &reports) override { runs_.insert(runs_.end(), reports.begin(), reports.end()); }
    void Finalize() override
    {
        if (!runs_.empty())
            benchmark::CSVReporter::ReportRuns(runs_);
        runs_.clear();
    }

private:
    std::vector<Run> runs_;
};

// Runs the benchmarks as the library's own main does, with the CSV
// reporter above wherever the flags ask for CSV.
inline int RunBenchmarksWithWholeCsv(int argc, char **argv)
{
    bool csvDisplay = false, csvFile = false, fileNamed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        csvDisplay = csvDisplay || arg == "--benchmark_format=csv";
        csvFile = csvFile || arg == "--benchmark_out_format=csv";
        fileNamed = fileNamed || arg.rfind("--benchmark_out=", 0) == 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CWholeCsvReporter display, file;
    benchmark::RunSpecifiedBenchmarks(csvDisplay ? &display : nullptr, csvFile && fileNamed ? &file : nullptr);
    benchmark::Shutdown();
    return 0;
}

#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
